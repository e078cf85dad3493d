#pragma once

#include "Formatting.h"

namespace quaverly {

// The thousands and time separators of the user's locale (a C or POSIX locale gives "," and ":").
[[nodiscard]] Separators SystemSeparators();

} // namespace quaverly
