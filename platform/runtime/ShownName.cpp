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
// "x" and two hexadecimal digits, or "u" and four.
bool WrittenOnce(std::string_view rest) {
    if (std::filesystem::path::preferred_separator != '\\') {
        return false;
    }
    std::string next;
    for (std::size_t taken = 0; taken < rest.size() && next.size() < 5;) {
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
           !(next.starts_with('u') && hexDigitsFollow(4));
}

bool IsControl(std::uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

// Invisible marks that reorder or hide what follows them: "a<U+202E>gpj.mp3" would read as
// "a3pm.jpg".
bool IsFormatControl(std::uint32_t codePoint) {
    return codePoint == 0x200E || codePoint == 0x200F ||
           (codePoint >= 0x202A && codePoint <= 0x202E) ||
           (codePoint >= 0x2066 && codePoint <= 0x2069);
}

} // namespace

std::string ShownName(std::string_view nativeName) {
    std::string shown;
    shown.reserve(nativeName.size());
    while (!nativeName.empty()) {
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
        } else if (IsControl(sequence.codePoint) || IsFormatControl(sequence.codePoint)) {
            shown += "\\u";
            AppendHex(shown, sequence.codePoint, 4);
        } else {
            shown.append(nativeName.substr(0, sequence.length));
        }
        nativeName.remove_prefix(sequence.length);
    }
    return shown;
}

} // namespace quaverly
