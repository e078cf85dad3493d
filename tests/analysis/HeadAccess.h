#pragma once

#include "clsMP3time.h"

#include <array>
#include <cstdint>
#include <span>

namespace quaverly {

// The tables and the nibble shift have no property; the tests read them through this door.
struct clsMP3timeHeadAccess {
    static const BitRateTableType& BitRateTable(const clsMP3time& analyser) {
        return analyser.BitRateTable();
    }
    static const FrequencyTableType& FrequencyTable(const clsMP3time& analyser) {
        return analyser.FrequencyTable();
    }
    static const FramesPerSecondType& FramesPerSecond(const clsMP3time& analyser) {
        return analyser.FramesPerSecond();
    }
    static std::array<std::uint8_t, 2> ShiftNibble(std::span<const std::uint8_t> bytes) {
        return clsMP3time::ShiftNibble(bytes);
    }
};

} // namespace quaverly
