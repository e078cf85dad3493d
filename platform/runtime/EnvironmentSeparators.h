#pragma once

#include "Formatting.h"

namespace quaverly {

// The thousands, time and decimal separators of the user's locale, read from the system without
// a toolkit: the same as the window's (SystemSeparators, on Qt) in every locale the system has
// installed. A mark the locale lacks (the C locale has no thousands separator) is the C locale's
// of the window: ",", ":" or ".".
[[nodiscard]] Separators EnvironmentSeparators();

} // namespace quaverly
