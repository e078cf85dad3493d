#pragma once

#include <cstddef>

namespace quaverly {

// The first bytes of a file that the window's analysis reads and estimates from: what the
// read-ahead reads of each file, what both analyses share of one read, and what the texts name.
inline constexpr std::size_t kHeadSize = 4096;

} // namespace quaverly
