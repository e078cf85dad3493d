#pragma once

#include <QString>
#include <string_view>

namespace quaverly {

// A name the system gave as bytes, as the text a Qt control or message shows: its ShownName, so
// that every control character and every byte that is not valid UTF-8 stays visible.
[[nodiscard]] QString ShownText(std::string_view nativeName);

} // namespace quaverly
