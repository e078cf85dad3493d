#include "FrameWalk.h"

#include <algorithm>
#include <cstring>

namespace quaverly::exact {
namespace {

// Free format: the longest frame searched for. A Layer III frame of 640 kbit/s at 32 kHz is
// 2880 bytes; the bound leaves room above that without scanning far into a file.
constexpr std::int64_t kMaxFreeFormatLength = 8192;

// True when a frame of the stream starts at `next`, or the audio ends exactly there.
bool StreamGoesOnAt(Window& window, std::int64_t next, std::int64_t end, const FrameHeader& first) {
    if (next == end) {
        return true;
    }
    const auto nextFrame = ReadFrameHeader(window.at(next, kFrameHeaderSize));
    return nextFrame && SameStream(first, *nextFrame);
}

// Free format: the unpadded length from the distance to the next header of the same stream,
// confirmed by a third header at the distance that length gives.
std::optional<std::int64_t> FreeFormatLength(Window& window, std::int64_t offset,
                                             const FrameHeader& frame, std::int64_t end) {
    const std::int64_t last = std::min(offset + kMaxFreeFormatLength, end - 1);
    std::int64_t next = offset + static_cast<std::int64_t>(kFrameHeaderSize);
    while (next <= last) {
        const Bytes ahead = window.from(next);
        if (ahead.empty()) {
            return std::nullopt;
        }
        const std::size_t searched =
            std::min(ahead.size(), static_cast<std::size_t>(last - next + 1));
        const auto* hit =
            static_cast<const std::uint8_t*>(std::memchr(ahead.data(), 0xFF, searched));
        if (hit == nullptr) {
            next += static_cast<std::int64_t>(searched);
            continue;
        }
        next += hit - ahead.data();
        const auto nextFrame = ReadFrameHeader(window.at(next, kFrameHeaderSize));
        const std::int64_t unpadded = next - offset - PaddingBytes(frame);
        if (nextFrame && SameStream(frame, *nextFrame) &&
            unpadded > static_cast<std::int64_t>(kFrameHeaderSize) &&
            StreamGoesOnAt(window, next + unpadded + PaddingBytes(*nextFrame), end, frame)) {
            return unpadded;
        }
        ++next;
    }
    return std::nullopt;
}

// The frame at the offset, when its header is valid, belongs to the stream of `first` (if
// given), and the next frame starts where its length says.
std::optional<Located> ConfirmFrame(Window& window, std::int64_t offset, std::int64_t end,
                                    const std::optional<FrameHeader>& first) {
    const auto frame = ReadFrameHeader(window.at(offset, kFrameHeaderSize));
    if (!frame || (first && !SameStream(*first, *frame))) {
        return std::nullopt;
    }
    Located located{offset, *frame, 0, 0};
    if (frame->freeFormat()) {
        const auto unpadded = FreeFormatLength(window, offset, *frame, end);
        if (!unpadded) {
            return std::nullopt;
        }
        located.freeFormatLength = *unpadded;
    }
    located.length = FrameLength(*frame, located.freeFormatLength);
    if (offset + located.length > end ||
        !StreamGoesOnAt(window, offset + located.length, end, *frame)) {
        return std::nullopt;
    }
    return located;
}

} // namespace

std::optional<Located> FindFrame(Window& window, std::int64_t from, std::int64_t end,
                                 const std::optional<FrameHeader>& first) {
    std::int64_t offset = from;
    while (offset + static_cast<std::int64_t>(kFrameHeaderSize) <= end) {
        const Bytes ahead = window.from(offset);
        if (ahead.empty()) {
            return std::nullopt;
        }
        const auto* hit =
            static_cast<const std::uint8_t*>(std::memchr(ahead.data(), 0xFF, ahead.size()));
        if (hit == nullptr) {
            offset += static_cast<std::int64_t>(ahead.size());
            continue;
        }
        offset += hit - ahead.data();
        if (auto located = ConfirmFrame(window, offset, end, first)) {
            return located;
        }
        ++offset;
    }
    return std::nullopt;
}

std::int64_t CountFrames(Window& window, const Located& first, std::int64_t end) {
    std::int64_t frames = 0;
    std::int64_t offset = first.offset;
    while (offset + static_cast<std::int64_t>(kFrameHeaderSize) <= end) {
        const auto frame = ReadFrameHeader(window.at(offset, kFrameHeaderSize));
        if (frame && SameStream(first.frame, *frame)) {
            const std::int64_t length = FrameLength(*frame, first.freeFormatLength);
            if (offset + length > end) {
                break;
            }
            ++frames;
            offset += length;
            continue;
        }
        const auto found = FindFrame(window, offset + 1, end, first.frame);
        if (!found) {
            break;
        }
        offset = found->offset;
    }
    return frames;
}

} // namespace quaverly::exact
