#pragma once

#include <string>
#include <string_view>

namespace quaverly {

// The text to show for a name the system gave as bytes: valid UTF-8 as it is, but every control
// character (C0, DEL, C1), every format character (Unicode's category Cf: the marks that reorder
// text, the zero-width ones, the soft hyphen, the byte order mark...), the line and paragraph
// separators U+2028 and U+2029, and every byte that is not part of valid UTF-8 written out, so
// that a name cannot steer a terminal, break a line, hide a character or read backwards. A byte
// or C0 control is written `\xE9`, a C1 control or a mark `\u0085`, `\u202E` (`\U000E0041`
// beyond U+FFFF), and a backslash `\\`: two different names never show alike, and the shown
// form gives the bytes back.
[[nodiscard]] std::string ShownName(std::string_view nativeName);

} // namespace quaverly
