/*
 * Turns a tree of JsonValue into one line of JSON text. CompactJson starts an empty string and
 * hands it down by reference through Append, AppendArray and AppendObject, which call one another
 * for nested values and add to its end. Strings and keys go through AppendString, which escapes
 * them and replaces bytes that are not UTF-8. Doubles go through DoubleText, which picks the
 * whole, the plain or the exponent form from one set of shortest digits.
 */
#include "JsonText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace quaverly::cli {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

void AppendEscapedControl(std::string& text, unsigned char c) {
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    switch (c) {
    case '\b':
        text += "\\b";
        return;
    case '\f':
        text += "\\f";
        return;
    case '\n':
        text += "\\n";
        return;
    case '\r':
        text += "\\r";
        return;
    case '\t':
        text += "\\t";
        return;
    default:
        text += "\\u00";
        text += kHexDigits[c >> 4];
        text += kHexDigits[c & 0xF];
    }
}

// The length of the valid UTF-8 sequence at the start of `rest`, or 0 when it is not one: no
// overlong form, no surrogate, nothing past U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view rest) {
    const auto byte = [&rest](std::size_t i) {
        return static_cast<unsigned char>(rest[i]);
    };
    // The first byte is read before any test of the size, so `rest` must not be empty; the loop in
    // AppendString sees to that.
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    // These bounds hold for the second byte alone, and some leads narrow them. After E0 a byte
    // below A0 would be an overlong form, after ED one above 9F a surrogate; after F0 a byte below
    // 90 is overlong, and after F4 one above 8F lies past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, and 80 to BF are continuation bytes, so
    // neither counts as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size is tested first, so that a sequence cut off at the end of the text is refused
    // before its missing bytes are read.
    if (rest.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// A byte that starts no valid sequence is replaced alone and the scan goes on at the next one, so
// that a good character after it survives: the bytes E2 82 41 give two U+FFFD and then "A".
void AppendString(std::string& text, std::string_view value) {
    text += '"';
    while (!value.empty()) {
        const auto c = static_cast<unsigned char>(value.front());
        std::size_t length = 1;
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c < 0x20) {
            AppendEscapedControl(text, c);
        } else if (c < 0x80) {
            text += static_cast<char>(c);
        } else if ((length = Utf8SequenceLength(value)) > 0) {
            text += value.substr(0, length);
        } else {
            // The failed test above has just set the length to 0; without this line nothing would
            // be removed and the loop would never end.
            length = 1;
            text += kReplacement;
        }
        value.remove_prefix(length);
    }
    text += '"';
}

// The shortest digits that read back as the double, and where the decimal point goes: the value
// is 0.DIGITS times ten to the power `point`.
struct ShortestDigits {
    std::string digits;
    int point = 0;
};

// The magnitude must be finite and not negative, since a minus sign would be taken for a digit.
// For 0.000025 to_chars writes "2.5e-05", which gives the digits "25" and the point -4, that is
// 0.25 times ten to the power -4.
ShortestDigits DigitsOf(double magnitude) {
    // The longest text is 17 digits, a point and an exponent such as "e-308", 23 characters in
    // all, so the buffer suffices and the error code needs no test.
    std::array<char, 32> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                       std::chars_format::scientific);
    const std::string_view scientific(text.data(), written.ptr);
    const std::size_t e = scientific.find('e');
    ShortestDigits result;
    for (const char c : scientific.substr(0, e)) {
        if (c != '.') {
            result.digits += c;
        }
    }
    // The 1 is added because the point moves from behind the first digit to in front of it. atoi
    // takes the "+" of a positive exponent, which std::from_chars would refuse, and needs the copy
    // because the view has no terminating zero.
    result.point = std::atoi(std::string(scientific.substr(e + 1)).c_str()) + 1;
    return result;
}

// The point lies before, behind or among the digits. "25" with point -4 gives "0.000025", "1" with
// point 17 gives a 1 and sixteen zeros, and "125" with point 1 gives "1.25".
std::string PlainForm(const ShortestDigits& shortest) {
    const int count = static_cast<int>(shortest.digits.size());
    if (shortest.point <= 0) {
        return "0." + std::string(static_cast<std::size_t>(-shortest.point), '0') + shortest.digits;
    }
    if (shortest.point >= count) {
        return shortest.digits + std::string(static_cast<std::size_t>(shortest.point - count), '0');
    }
    const auto point = static_cast<std::size_t>(shortest.point);
    return shortest.digits.substr(0, point) + "." + shortest.digits.substr(point);
}

// "d.ddde+XX": at least two digits of exponent, as printf writes them.
std::string ExponentForm(const ShortestDigits& shortest) {
    std::string text = shortest.digits.substr(0, 1);
    if (shortest.digits.size() > 1) {
        text += "." + shortest.digits.substr(1);
    }
    const int exponent = shortest.point - 1;
    const std::string digits = std::to_string(std::abs(exponent));
    return text + (exponent < 0 ? "e-" : "e+") + (digits.size() < 2 ? "0" : "") + digits;
}

// Integers a double holds exactly, from -2^53 to 2^53.
constexpr double kLargestExactWhole = 9007199254740992.0;

std::string DoubleText(double value) {
    // JSON has no infinity or NaN, and DigitsOf expects digits and an exponent, so these values
    // have to leave first.
    if (!std::isfinite(value)) {
        return "null";
    }
    // A double such as 3.0 prints as "3", just like the integer, and negative zero prints as "0".
    // The limit also keeps the cast within the range of the integer.
    if (std::fabs(value) <= kLargestExactWhole && std::trunc(value) == value) {
        return std::to_string(static_cast<std::int64_t>(value));
    }
    const ShortestDigits shortest = DigitsOf(std::fabs(value));
    const std::string plain = PlainForm(shortest);
    const std::string exponent = ExponentForm(shortest);
    // The sign is added after the comparison, so a number and its negative take the same form.
    // 0.000025 is 8 characters plain and 7 as "2.5e-05", so the exponent form wins; 0.001 and
    // "1e-03" tie at 5, and the plain form stays.
    return (value < 0 ? "-" : "") + (plain.size() <= exponent.size() ? plain : exponent);
}

// Declared ahead because arrays and objects call it for their elements, and it calls them in turn.
void Append(std::string& text, const JsonValue& value);

void AppendArray(std::string& text, const JsonArray& array) {
    text += '[';
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        Append(text, array[i]);
    }
    text += ']';
}

void AppendObject(std::string& text, const JsonObject& object) {
    text += '{';
    bool first = true;
    for (const JsonMember& member : object.members()) {
        if (!first) {
            text += ',';
        }
        first = false;
        AppendString(text, member.key);
        text += ':';
        Append(text, member.value);
    }
    text += '}';
}

void Append(std::string& text, const JsonValue& value) {
    // Each alternative of the variant has an overload of its own type, so a boolean is not printed
    // as a number, nor an integer by way of a double.
    struct Writer {
        std::string& text;
        void operator()(std::monostate) const { text += "null"; }
        void operator()(bool b) const { text += b ? "true" : "false"; }
        void operator()(std::int64_t n) const { text += std::to_string(n); }
        void operator()(double d) const { text += DoubleText(d); }
        void operator()(const std::string& s) const { AppendString(text, s); }
        void operator()(const JsonArray& a) const { AppendArray(text, a); }
        void operator()(const JsonObject& o) const { AppendObject(text, o); }
    };
    std::visit(Writer{text}, value.value());
}

} // namespace

std::string CompactJson(const JsonValue& value) {
    std::string text;
    Append(text, value);
    return text;
}

} // namespace quaverly::cli
