#pragma once

namespace quaverly {

// The lower case of an ASCII capital; every other byte as it is, so that names in any encoding
// fold the same on every system and in every locale.
[[nodiscard]] constexpr char FoldAsciiCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace quaverly
