#pragma once

#include "ByteFields.h"
#include "FrameHeader.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quaverly::exact {

// The frame headers a walk meets again and again, read once each: a stream repeats a handful of
// bit rates, paddings and modes over thousands of frames, and reading a header anew, with its
// length and play time, costs a walk more than looking it up.
class KnownHeaders {
public:
    struct Known {
        FrameHeader frame;
        std::int64_t length = 0; // free format aside
        std::int64_t ticks = 0;
    };

    // The header at the start of the bytes, or nothing where none stands.
    [[nodiscard]] const Known* read(Bytes bytes) {
        if (bytes.size() < kFrameHeaderSize) {
            return nullptr;
        }
        const std::uint32_t key = BigEndian32(bytes);
        Slot& slot = slots_[(key * 0x9E3779B1U) >> (32 - kSlotBits)];
        if (!slot.filled || slot.key != key) {
            const auto frame = ReadFrameHeader(bytes);
            if (!frame) {
                return nullptr;
            }
            slot.known =
                Known{*frame, frame->freeFormat() ? 0 : FrameLength(*frame, 0), FrameTicks(*frame)};
            slot.key = key;
            slot.filled = true;
        }
        return &slot.known;
    }

private:
    static constexpr unsigned kSlotBits = 6;
    struct Slot {
        std::uint32_t key = 0;
        bool filled = false;
        Known known;
    };
    std::array<Slot, std::size_t{1} << kSlotBits> slots_{};
};

} // namespace quaverly::exact
