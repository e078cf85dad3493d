#pragma once

#include "Formatting.h"

namespace quaverly {

// The thousands, time and decimal separators of the user's locale (a C or POSIX locale gives
// ",", ":" and ".").
[[nodiscard]] Separators SystemSeparators();

} // namespace quaverly
