#pragma once

#include <string>
#include <string_view>

namespace quaverly {

// The text to show for a name the system gave as bytes: valid UTF-8 as it is, but every control
// character and every byte that is not part of valid UTF-8 written out, so that a name cannot
// steer a terminal or break a line, and two names that differ only in such bytes still look
// different. A byte is written `\xE9`, a C1 control `\u0085`.
[[nodiscard]] std::string ShownName(std::string_view nativeName);

} // namespace quaverly
