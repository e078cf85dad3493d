#include "FrameWalk.h"

#include "EdgeTags.h"
#include "TagFrames.h"

#include <algorithm>
#include <cstring>

namespace quaverly::exact {
namespace {

// Free format: the longest frame searched for. A Layer III frame of 640 kbit/s at 32 kHz is
// 2880 bytes; the bound leaves room above that without scanning far into a file.
constexpr std::int64_t kMaxFreeFormatLength = 8192;
// A Layer I padding slot: the most a free-format search reaches past kMaxFreeFormatLength.
constexpr std::int64_t kLargestPadding = 4;

std::size_t FreeFormatStream(const FrameHeader& frame) {
    return (std::size_t{frame.versionBits} * 4 + frame.layerBits) * 4 + frame.rateIndex;
}

} // namespace

std::int64_t ByteFinder::next(Window& window, std::int64_t from, std::int64_t limit) {
    if (from >= limit) {
        return limit;
    }
    if (from < clearFrom_ || from > clearTo_) {
        clearFrom_ = clearTo_ = from;
        hit_ = false;
    }
    if (hit_) {
        return std::min(clearTo_, limit);
    }
    while (clearTo_ < limit) {
        const Bytes ahead = window.from(clearTo_);
        if (ahead.empty()) {
            return limit;
        }
        const auto searched = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(ahead.size()), limit - clearTo_));
        const auto* hit =
            static_cast<const std::uint8_t*>(std::memchr(ahead.data(), value_, searched));
        if (hit != nullptr) {
            clearTo_ += hit - ahead.data();
            hit_ = true;
            return clearTo_;
        }
        clearTo_ += static_cast<std::int64_t>(searched);
    }
    return limit;
}

void FreeFormatSyncs::record(std::size_t stream, std::int64_t position) {
    // A position this far back can no longer be asked for: drop it, and now and then free it.
    std::vector<std::int64_t>& list = positions_[stream];
    std::size_t& dropped = dropped_[stream];
    while (dropped < list.size() &&
           list[dropped] <= position - kMaxFreeFormatLength - kLargestPadding) {
        ++dropped;
    }
    if (dropped > 256 && dropped * 2 > list.size()) {
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(dropped));
        dropped = 0;
    }
    list.push_back(position);
}

void FreeFormatSyncs::scanTo(Window& window, std::int64_t upTo, std::int64_t end) {
    const std::int64_t last = std::min(upTo, end - static_cast<std::int64_t>(kFrameHeaderSize));
    while (scanned_ <= last) {
        const Bytes ahead = window.from(scanned_);
        if (ahead.empty()) {
            scanned_ = last + 1;
            return;
        }
        const auto searched = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(ahead.size()), last - scanned_ + 1));
        const auto* hit =
            static_cast<const std::uint8_t*>(std::memchr(ahead.data(), 0xFF, searched));
        if (hit == nullptr) {
            scanned_ += static_cast<std::int64_t>(searched);
            continue;
        }
        const std::int64_t position = scanned_ + (hit - ahead.data());
        const auto frame = ReadFrameHeader(window.at(position, kFrameHeaderSize));
        if (frame && frame->freeFormat()) {
            record(FreeFormatStream(*frame), position);
        }
        scanned_ = position + 1;
    }
}

FreeFormatSyncs::Nearest FreeFormatSyncs::after(Window& window, const FrameHeader& frame,
                                                std::int64_t from, std::int64_t upTo,
                                                std::int64_t end) {
    scanned_ = std::max(scanned_, from);
    scanTo(window, upTo, end);
    const std::vector<std::int64_t>& list = positions_[FreeFormatStream(frame)];
    const auto first = std::lower_bound(
        list.begin() + static_cast<std::ptrdiff_t>(dropped_[FreeFormatStream(frame)]), list.end(),
        from);
    Nearest nearest;
    for (auto it = first; it != list.end() && *it <= upTo && nearest.count < kMostTried; ++it) {
        nearest.positions[nearest.count++] = *it;
    }
    return nearest;
}

std::optional<Located> FrameSearch::find(std::int64_t from) {
    std::int64_t offset = from;
    while (offset + static_cast<std::int64_t>(kFrameHeaderSize) <= end_) {
        const Bytes ahead = window_.from(offset);
        if (ahead.empty()) {
            return std::nullopt;
        }
        // One stretch of the window at a time, so that both finders read it while it is there.
        const std::int64_t limit = std::min(offset + static_cast<std::int64_t>(ahead.size()),
                                            end_ - static_cast<std::int64_t>(kFrameHeaderSize) + 1);
        const std::int64_t sync = syncs_.next(window_, offset, limit);
        const std::int64_t tag = tags_.next(window_, offset, sync);
        if (tag < sync) {
            // A tag is passed over whole; one that claims to run past the audio, by its header.
            const auto size = Id3v2TagSize(window_.at(tag, kId3v2HeaderSize));
            offset = tag + (!size                 ? 1
                            : *size <= end_ - tag ? *size
                                                  : static_cast<std::int64_t>(kId3v2HeaderSize));
            continue;
        }
        if (sync == limit) {
            offset = limit;
            continue;
        }
        if (auto located = confirm(sync)) {
            return located;
        }
        offset = sync + 1;
    }
    return std::nullopt;
}

bool FrameSearch::streamGoesOnAt(std::int64_t next, const FrameHeader& first) {
    if (next == end_) {
        return true;
    }
    const auto nextFrame = ReadFrameHeader(window_.at(next, kFrameHeaderSize));
    return nextFrame && SameStream(first, *nextFrame);
}

// Free format: the unpadded length from the distance to a later header of the same stream,
// confirmed by a third header at the distance that length gives. Only the nearest few later
// headers are tried. When the nearest is closer than the shortest frame the stream allows,
// the candidate is no frame: its own bytes would hold a header of its stream.
std::optional<std::int64_t> FrameSearch::freeFormatLength(std::int64_t offset,
                                                          const FrameHeader& frame) {
    if (!freeFormat_) {
        freeFormat_.emplace();
    }
    const std::int64_t padding = PaddingBytes(frame);
    const auto nearest = freeFormat_->after(window_, frame, offset + 1,
                                            offset + padding + kMaxFreeFormatLength, end_);
    for (std::size_t i = 0; i < nearest.count; ++i) {
        const std::int64_t next = nearest.positions[i];
        const auto nextFrame = ReadFrameHeader(window_.at(next, kFrameHeaderSize));
        const std::int64_t unpadded = next - offset - padding;
        if (unpadded < ShortestFrameLength(frame)) {
            return std::nullopt;
        }
        if (nextFrame && streamGoesOnAt(next + unpadded + PaddingBytes(*nextFrame), frame)) {
            return unpadded;
        }
    }
    return std::nullopt;
}

std::optional<Located> FrameSearch::confirm(std::int64_t offset) {
    const auto frame = ReadFrameHeader(window_.at(offset, kFrameHeaderSize));
    if (!frame) {
        return std::nullopt;
    }
    Located located{offset, *frame, 0, 0};
    if (frame->freeFormat()) {
        const auto unpadded = freeFormatLength(offset, *frame);
        if (!unpadded) {
            return std::nullopt;
        }
        located.freeFormatLength = *unpadded;
    }
    located.length = FrameLength(*frame, located.freeFormatLength);
    if (offset + located.length > end_ || !streamGoesOnAt(offset + located.length, *frame)) {
        return std::nullopt;
    }
    return located;
}

Walked WalkFrames(FrameSearch& search, const Located& first) {
    Walked walked;
    Window& window = search.window();
    FrameHeader stream = first.frame;
    std::int64_t freeFormatLength = first.freeFormatLength;
    std::int64_t offset = first.offset;
    while (offset + static_cast<std::int64_t>(kFrameHeaderSize) <= search.end()) {
        const Bytes ahead = window.from(offset);
        const auto frame = ReadFrameHeader(ahead);
        if (frame && SameStream(stream, *frame)) {
            const std::int64_t length = FrameLength(*frame, freeFormatLength);
            if (offset + length > search.end()) {
                break;
            }
            if (!IsTagFrame(ahead, *frame, length)) {
                if (!walked.firstAudio) {
                    walked.firstAudio = Located{offset, *frame, length, freeFormatLength};
                }
                ++walked.frames;
                walked.samples += SamplesPerFrame(*frame);
                walked.ticks += FrameTicks(*frame);
                walked.frameBytes += length;
                walked.kinds.set(StreamKind(*frame));
            }
            offset += length;
            continue;
        }
        const auto found = search.find(frame ? offset : offset + 1);
        if (!found) {
            break;
        }
        stream = found->frame;
        freeFormatLength = found->freeFormatLength;
        offset = found->offset;
    }
    return walked;
}

} // namespace quaverly::exact
