#include "FrameWalk.h"

#include "AudioChecks.h"
#include "EdgeTags.h"
#include "FrameCrc.h"
#include "FrameDigest.h"
#include "HeaderBits.h"
#include "KnownHeaders.h"
#include "Layer3SideInfo.h"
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

// The first position of the value in [from, limit) within the bytes that start at `base`, or
// `limit` when there is none.
std::int64_t Next(Bytes bytes, std::int64_t base, std::int64_t from, std::int64_t limit,
                  std::uint8_t value) {
    if (from >= limit) {
        return limit;
    }
    const std::uint8_t* start = bytes.data() + (from - base);
    const auto* hit = static_cast<const std::uint8_t*>(
        std::memchr(start, value, static_cast<std::size_t>(limit - from)));
    return hit == nullptr ? limit : from + (hit - start);
}

} // namespace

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
        if (ahead.size() < kFrameHeaderSize) {
            scanned_ = last + 1;
            return;
        }
        // Headers that start in this stretch and end in it; the rest wait for the next one.
        const std::int64_t base = scanned_;
        const std::int64_t limit = std::min(
            last + 1, base + static_cast<std::int64_t>(ahead.size() - kFrameHeaderSize + 1));
        for (std::int64_t at = Next(ahead, base, base, limit, 0xFF); at < limit;
             at = Next(ahead, base, at + 1, limit, 0xFF)) {
            const auto frame = ReadFrameHeader(ahead.subspan(static_cast<std::size_t>(at - base)));
            if (frame && frame->freeFormat()) {
                record(FreeFormatStream(*frame), at);
            }
        }
        scanned_ = limit;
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

// Past an ID3v2 tag that starts at the offset: the whole tag, or only its header when it
// claims to run past the audio; one byte when it is no tag.
std::int64_t FrameSearch::pastTag(std::int64_t tag) {
    const auto size = Id3v2TagSizeAt(window_, tag);
    if (!size) {
        return tag + 1;
    }
    const std::int64_t skipped =
        *size <= end_ - tag ? *size : static_cast<std::int64_t>(kId3v2HeaderSize);
    skippedTags_.add(tag, skipped);
    return tag + skipped;
}

Tally FrameSearch::takeSkippedTags() {
    const Tally tags = skippedTags_;
    skippedTags_ = Tally{};
    return tags;
}

std::optional<Located> FrameSearch::find(std::int64_t from) {
    const auto headerSize = static_cast<std::int64_t>(kFrameHeaderSize);
    std::int64_t offset = from;
    while (offset + headerSize <= end_) {
        const Bytes ahead = window_.from(offset);
        if (ahead.size() < kFrameHeaderSize) {
            return std::nullopt;
        }
        // Candidates in this stretch of the window whose header lies in it too. A look
        // elsewhere that moves the window makes the stretch be taken afresh.
        const std::int64_t base = offset;
        const std::int64_t limit = std::min(
            base + static_cast<std::int64_t>(ahead.size()) - headerSize + 1, end_ - headerSize + 1);
        while (offset < limit) {
            if (nextSync_ < offset) {
                nextSync_ = Next(ahead, base, offset, limit, 0xFF);
            }
            if (nextTag_ < offset) {
                nextTag_ = Next(ahead, base, offset, nextSync_, 'I');
            }
            if (nextTag_ < nextSync_) {
                const std::uint64_t reads = window_.reads();
                offset = pastTag(nextTag_);
                if (window_.reads() != reads) {
                    break;
                }
                continue;
            }
            if (nextSync_ >= limit) {
                offset = limit;
                nextSync_ = nextTag_ = -1; // "none before the limit" says nothing past it
                break;
            }
            const std::int64_t sync = nextSync_;
            const auto frame =
                ReadFrameHeader(ahead.subspan(static_cast<std::size_t>(sync - base)));
            if (!frame) {
                offset = sync + 1;
                continue;
            }
            const std::uint64_t reads = window_.reads();
            if (auto located = confirm(sync, *frame)) {
                return located;
            }
            offset = sync + 1;
            if (window_.reads() != reads) {
                break;
            }
        }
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
        const std::int64_t unpadded = next - offset - padding;
        if (unpadded < ShortestFrameLength(frame)) {
            return std::nullopt;
        }
        const auto nextFrame = ReadFrameHeader(window_.at(next, kFrameHeaderSize));
        if (nextFrame && streamGoesOnAt(next + unpadded + PaddingBytes(*nextFrame), frame)) {
            return unpadded;
        }
    }
    return std::nullopt;
}

std::optional<Located> FrameSearch::confirm(std::int64_t offset, const FrameHeader& frame) {
    Located located{offset, frame, 0, 0};
    if (frame.freeFormat()) {
        const auto unpadded = freeFormatLength(offset, frame);
        if (!unpadded) {
            return std::nullopt;
        }
        located.freeFormatLength = *unpadded;
    }
    located.length = FrameLength(frame, located.freeFormatLength);
    if (offset + located.length > end_ || !streamGoesOnAt(offset + located.length, frame)) {
        return std::nullopt;
    }
    return located;
}

namespace {

// What one audio frame of the walk may show wrong; `bitRate` is the first of its stream's.
void Inspect(Bytes frameBytes, const FrameHeader& frame, std::int64_t offset, std::uint8_t bitRate,
             std::size_t firstKind, Findings& findings) {
    if (frame.emphasisBits == kReservedEmphasis) {
        findings.reservedEmphasis.add(offset);
    }
    if (frame.crc) {
        if (const auto matches = CrcMatches(frameBytes, frame)) {
            ++findings.crcChecked;
            if (!*matches) {
                findings.crcFailures.add(offset);
            }
        }
    }
    findings.bitRateVaries = findings.bitRateVaries || frame.bitrateIndex != bitRate;
    if (findings.secondStreamAt < 0 && StreamKind(frame) != firstKind) {
        findings.secondStreamAt = offset;
    }
}

} // namespace

Walked WalkFrames(FrameSearch& search, const Located& first, Findings& findings,
                  AudioChecks* checks) {
    Walked walked;
    Window& window = search.window();
    FrameHeader stream = first.frame;
    std::int64_t freeFormatLength = first.freeFormatLength;
    // The bit rate index of the current stream's first audio frame, or none before it.
    constexpr int kNoBitRate = -1;
    int streamBitRate = kNoBitRate;
    const std::size_t firstKind = StreamKind(first.frame);
    std::int64_t offset = first.offset;
    KnownHeaders headers;
    while (offset + static_cast<std::int64_t>(kFrameHeaderSize) <= search.end()) {
        const Bytes ahead = window.from(offset);
        const KnownHeaders::Known* known = headers.read(ahead);
        const FrameHeader* frame = known != nullptr ? &known->frame : nullptr;
        if (frame && SameStream(stream, *frame)) {
            const std::int64_t length =
                frame->freeFormat() ? FrameLength(*frame, freeFormatLength) : known->length;
            if (offset + length > search.end()) {
                findings.truncated = ProblemAt(ProblemCode::Truncated, offset);
                findings.truncated->bytes = offset + length - search.end();
                if (findings.layout != nullptr) {
                    findings.layout->partialFrame = ByteSpan{offset, search.end()};
                }
                return walked;
            }
            if (IsTagFrame(ahead, *frame, length)) {
                // Only a file's first frame is one: after audio, another file begins here.
                if (walked.kinds.test(StreamKind(*frame))) {
                    ++walked.laterFiles;
                }
                if (walked.firstAudio && findings.secondStreamAt < 0) {
                    findings.secondStreamAt = offset;
                }
                if (checks) {
                    checks->between(window, offset, offset + length);
                    checks->newStream(); // the next file's first frame takes nothing before it
                }
            } else {
                if (!walked.firstAudio) {
                    walked.firstAudio = Located{offset, *frame, length, freeFormatLength};
                }
                if (streamBitRate == kNoBitRate) {
                    streamBitRate = frame->bitrateIndex;
                }
                // The whole frame where it is checked inside; its start is enough for its CRC.
                const Bytes bytes =
                    checks ? window.at(offset, static_cast<std::size_t>(length))
                           : ahead.first(std::min(ahead.size(), static_cast<std::size_t>(length)));
                Inspect(bytes, *frame, offset, static_cast<std::uint8_t>(streamBitRate), firstKind,
                        findings);
                if (checks && !bytes.empty()) {
                    checks->frame(bytes, *frame, offset, walked.ticks);
                }
                if (AudioLayout* layout = findings.layout) {
                    if (layout->frameOffsets.empty() && frame->layerBits == header::kLayerIII) {
                        const auto sideInfo = ReadLayer3SideInfo(bytes, *frame);
                        layout->firstFrameTakesNoReservoir =
                            sideInfo && sideInfo->mainDataBegin == 0;
                    }
                    layout->frameOffsets.push_back(offset);
                    layout->frameDigest = FrameDigest(bytes, layout->frameDigest);
                }
                ++walked.frames;
                walked.samples += SamplesPerFrame(*frame);
                walked.ticks += known->ticks;
                walked.frameBytes += length;
                walked.kinds.set(StreamKind(*frame));
            }
            offset += length;
            walked.end = offset;
            continue;
        }
        // Bytes that are no frame of the stream: tags, junk, or another stream.
        Tally tags;
        std::int64_t next = offset;
        while (const std::int64_t tag = InAudioTagSize(window, next, search.end())) {
            tags.add(next, tag);
            next += tag;
        }
        const auto found = search.find(next);
        const Tally skipped = search.takeSkippedTags();
        const std::int64_t until = found ? found->offset : search.end();
        const std::int64_t junk = until - offset - tags.bytes - skipped.bytes;
        if (junk > 0) {
            (found ? findings.junkInAudio : findings.junkAfterAudio).add(next, junk);
            findings.junk(offset, until, tags.count > 0 || skipped.count > 0);
        }
        if (!found) {
            return walked;
        }
        findings.tagsInAudio.merge(tags);
        findings.tagsInAudio.merge(skipped);
        if (checks) {
            checks->between(window, offset, found->offset);
        }
        if (!SameStream(stream, found->frame)) {
            streamBitRate = kNoBitRate;
            if (checks) {
                checks->newStream();
            }
        }
        stream = found->frame;
        freeFormatLength = found->freeFormatLength;
        offset = found->offset;
    }
    const std::int64_t left = search.end() - offset;
    if (left > 0) {
        findings.junkAfterAudio.add(offset, left);
        findings.junk(offset, search.end(), false);
    }
    return walked;
}

} // namespace quaverly::exact
