#pragma once

#include <string>
#include <string_view>

namespace quaverly {

// The text to show for a name the system gave as bytes: valid UTF-8 as it is, but every control
// character (C0, DEL, C1), every invisible mark that reorders text (U+200E/F, U+202A-202E,
// U+2066-2069) and every byte that is not part of valid UTF-8 written out, so that a name cannot
// steer a terminal, break a line or read backwards. A byte or C0 control is written `\xE9`, a
// C1 control or a mark `\u0085`, `\u202E`, and a backslash `\\`: two different names never
// show alike, and the shown form gives the bytes back.
[[nodiscard]] std::string ShownName(std::string_view nativeName);

} // namespace quaverly
