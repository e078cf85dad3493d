#pragma once

#include "ExactAnalysis.h"
#include "Formatting.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quaverly {

// The header fields of the first audio frame that the exact result leaves out.
struct FirstFrame {
    std::int64_t bitRate = 0; // bit/s; 0 for free format
    std::uint8_t channelModeBits = 0;
    std::uint8_t modeExtensionBits = 0;
    std::uint8_t emphasisBits = 0;
    bool padded = false;
    bool privateBit = false;
    bool crcProtected = false;
    bool copyright = false;
    bool original = false;
};

// The first frame from the four header bytes at the result's firstFrameOffset; nothing when they
// are no header of the measured stream (the file changed since the analysis) or the result was
// not measured.
[[nodiscard]] std::optional<FirstFrame> ReadFirstFrame(std::span<const std::uint8_t> headerBytes,
                                                       const ExactResult& result);

// The thirteen familiar lines, each ending in "\n", filled from the measured audio: its first
// frame, its exact length and frame count, and the file's true size.
[[nodiscard]] std::string MeasuredReportText(const ExactResult& result, const FirstFrame& first,
                                             std::int64_t fileBytes, std::string_view shownName,
                                             const Separators& separators);

} // namespace quaverly
