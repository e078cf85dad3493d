#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quaverly {

// Every piece between delimiters, the empty one after a final delimiter included.
[[nodiscard]] std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter);

// Reads a leading decimal number ("032" is 32, "08000" is 8000); no digits read as 0.
[[nodiscard]] double ReadNumber(std::string_view text);

} // namespace quaverly
