#pragma once

#include "FrameHeader.h"
#include "Layer3SideInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quaverly::exact {

constexpr std::size_t kLongBands = 22;
constexpr std::size_t kShortBands = 13;
constexpr std::size_t kGranuleLines = 576;

// Where each scale-factor band starts, in frequency lines, and the end of the last: long blocks
// over the granule's 576 lines, short blocks over one window's 192.
struct ScaleFactorBands {
    std::array<std::uint16_t, kLongBands + 1> longStart{};
    std::array<std::uint16_t, kShortBands + 1> shortStart{};
};

[[nodiscard]] const ScaleFactorBands& BandsOf(const FrameHeader& frame);

// Where each of the three regions of big_values pairs ends, in lines, none past 2 * big_values.
// Window switching has two: up to long band 8 (region0_count 7) or, for short blocks without
// mixing, short band 3 in each of the three windows (region0_count 8), then the rest.
struct BigValueRegions {
    std::array<std::size_t, 3> end{};
};
[[nodiscard]] BigValueRegions RegionsOf(const FrameHeader& frame, const GranuleChannel& coded);

} // namespace quaverly::exact
