#pragma once

#include "FrameHeader.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quaverly::exact {

constexpr std::size_t kSubbands = 32;
constexpr std::size_t kMostLayerIISubbands = 30;
constexpr std::size_t kMostAllocationIndices = 16;

// How one allocation index codes a subband's samples: with `levels` steps, three samples to a
// code of `codeBits` when grouped, else one sample to a code. Index 0 allocates nothing.
struct Quantisation {
    std::uint32_t levels = 0;
    std::uint8_t codeBits = 0;
    bool grouped = false;

    [[nodiscard]] bool allocated() const { return levels != 0; }
    // The bits one granule of three samples takes.
    [[nodiscard]] std::size_t granuleBits() const {
        return grouped ? codeBits : std::size_t{3} * codeBits;
    }
};

struct SubbandAllocation {
    std::uint8_t indexBits = 0;
    std::array<Quantisation, kMostAllocationIndices> byIndex{};
};

// Layer II: the allocations of the subbands the table codes; those above code nothing.
struct AllocationTable {
    std::size_t subbands = 0;
    std::array<SubbandAllocation, kMostLayerIISubbands> bands{};
};

// MPEG-1 picks its table by the bit rate per channel and the sampling rate (free format by the
// sampling rate alone); the lower sampling rates have one table.
[[nodiscard]] const AllocationTable& LayerIIAllocationTable(const FrameHeader& frame);

// Joint stereo codes the subbands from the bound up once for both channels.
[[nodiscard]] std::size_t StereoBound(const FrameHeader& frame, std::size_t subbands);

} // namespace quaverly::exact
