#include "ShownName.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>

namespace quaverly {
namespace {

constexpr std::array<char, 16> kHexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                          '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

void AppendHex(std::string& out, std::uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += kHexDigits[(value >> shift) & 0xF];
    }
}

// The length of the valid UTF-8 sequence at the start of `bytes` and its code point, or a length
// of 0 when the first byte does not start one (overlong forms and surrogates are not valid).
struct Sequence {
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
};

Sequence DecodeOne(std::string_view bytes) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint8_t>(bytes[i]);
    };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    std::uint32_t smallest = 0;
    if (lead < 0x80) {
        return {1, lead};
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        return {};
    }
    if (bytes.size() < length) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return {};
        }
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < smallest || surrogate || codePoint > 0x10FFFF) {
        return {};
    }
    return {length, codePoint};
}

// Where a backslash is the system's separator (Windows, whose names cannot hold one) it is
// written once, unless what is shown after it would read as an escape with it: a backslash, or
// "x" and two hexadecimal digits, "u" and four, or "U" and eight.
bool WrittenOnce(std::string_view rest) {
    if (std::filesystem::path::preferred_separator != '\\') {
        return false;
    }
    std::string next;
    for (std::size_t taken = 0; taken < rest.size() && next.size() < 9;) {
        const std::size_t length = std::max<std::size_t>(DecodeOne(rest.substr(taken)).length, 1);
        next += ShownName(rest.substr(taken, length));
        taken += length;
    }
    const auto hexDigitsFollow = [&next](std::size_t count) {
        return next.size() > count &&
               std::all_of(next.begin() + 1, next.begin() + 1 + count, [](char c) {
                   return std::isxdigit(static_cast<unsigned char>(c)) != 0;
               });
    };
    return !next.starts_with('\\') && !(next.starts_with('x') && hexDigitsFollow(2)) &&
           !(next.starts_with('u') && hexDigitsFollow(4)) &&
           !(next.starts_with('U') && hexDigitsFollow(8));
}

bool IsControl(std::uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

// The format characters (general category Cf) and the line and paragraph separators (Zl, Zp),
// as of Unicode 15.1: invisible, or breaking a line where none shows. "a<U+202E>gpj.mp3" would
// read as "a3pm.jpg", "a<U+200B>b" like "ab".
struct CodePointRange {
    std::uint32_t first;
    std::uint32_t last;
};
constexpr std::array<CodePointRange, 22> kInvisibleCharacters{{
    {0x00AD, 0x00AD},   // soft hyphen
    {0x0600, 0x0605},   // Arabic number signs
    {0x061C, 0x061C},   // Arabic letter mark
    {0x06DD, 0x06DD},   // Arabic end of ayah
    {0x070F, 0x070F},   // Syriac abbreviation mark
    {0x0890, 0x0891},   // Arabic pound and piastre marks above
    {0x08E2, 0x08E2},   // Arabic disputed end of ayah
    {0x180E, 0x180E},   // Mongolian vowel separator
    {0x200B, 0x200F},   // zero width space, joiners, left-to-right and right-to-left marks
    {0x2028, 0x2029},   // line and paragraph separators
    {0x202A, 0x202E},   // embeddings and overrides
    {0x2060, 0x2064},   // word joiner, invisible operators
    {0x2066, 0x206F},   // isolates, deprecated format characters
    {0xFEFF, 0xFEFF},   // zero width no-break space (byte order mark)
    {0xFFF9, 0xFFFB},   // interlinear annotation
    {0x110BD, 0x110BD}, // Kaithi number sign
    {0x110CD, 0x110CD}, // Kaithi number sign above
    {0x13430, 0x1343F}, // Egyptian hieroglyph format controls
    {0x1BCA0, 0x1BCA3}, // shorthand format controls
    {0x1D173, 0x1D17A}, // musical symbol beams, ties, slurs and phrases
    {0xE0001, 0xE0001}, // language tag
    {0xE0020, 0xE007F}, // tag characters
}};

bool IsInvisible(std::uint32_t codePoint) {
    for (const CodePointRange& range : kInvisibleCharacters) {
        if (codePoint >= range.first && codePoint <= range.last) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string ShownName(std::string_view nativeName) {
    std::string shown;
    shown.reserve(nativeName.size());
    while (!nativeName.empty()) {
        // Most names are mostly printable ASCII, shown as it is in one piece.
        const std::size_t plain = static_cast<std::size_t>(
            std::find_if(nativeName.begin(), nativeName.end(),
                         [](char c) { return c < ' ' || c > '~' || c == '\\'; }) -
            nativeName.begin());
        shown.append(nativeName.substr(0, plain));
        nativeName.remove_prefix(plain);
        if (nativeName.empty()) {
            break;
        }
        const Sequence sequence = DecodeOne(nativeName);
        if (sequence.length == 0) {
            shown += "\\x";
            AppendHex(shown, static_cast<std::uint8_t>(nativeName.front()), 2);
            nativeName.remove_prefix(1);
            continue;
        }
        if (sequence.codePoint == '\\') {
            // Twice, so that no name can show like an escape.
            shown += WrittenOnce(nativeName.substr(1)) ? "\\" : "\\\\";
        } else if (sequence.codePoint < 0x80 && IsControl(sequence.codePoint)) {
            shown += "\\x";
            AppendHex(shown, sequence.codePoint, 2);
        } else if (IsControl(sequence.codePoint) || IsInvisible(sequence.codePoint)) {
            const bool basic = sequence.codePoint <= 0xFFFF;
            shown += basic ? "\\u" : "\\U";
            AppendHex(shown, sequence.codePoint, basic ? 4 : 8);
        } else {
            shown.append(nativeName.substr(0, sequence.length));
        }
        nativeName.remove_prefix(sequence.length);
    }
    return shown;
}

} // namespace quaverly
