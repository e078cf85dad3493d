#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quaverly {

// Natural order ignoring letter case: "Track 2" before "Track 10", "b.mp3" before "C.mp3".
// Names equal but for case or leading zeros fall back to their bytes, so the order is total.
[[nodiscard]] bool NaturalLess(std::string_view left, std::string_view right);

// The indices of the names in the order NaturalLess gives them. Each name is read once into a
// key whose plain bytes compare as NaturalLess does, so that a long list costs a sort of byte
// strings rather than a natural comparison at every step.
[[nodiscard]] std::vector<std::size_t> NaturalOrder(const std::vector<std::string_view>& names);

// Sorts the names as NaturalLess orders them.
void SortNaturally(std::vector<std::string>& names);

} // namespace quaverly
