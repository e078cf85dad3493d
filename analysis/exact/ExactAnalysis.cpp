#include "ExactAnalysis.h"

#include "HeaderBits.h"
#include "InputFile.h"
#include "RateTables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

namespace quaverly {
namespace {

using Bytes = std::span<const std::uint8_t>;

using namespace header;
constexpr std::uint8_t kFreeFormatIndex = 0;
constexpr std::uint8_t kBadBitrateIndex = 15;
constexpr std::uint8_t kReservedRateIndex = 3;
constexpr std::uint8_t kSingleChannel = 3;

constexpr std::size_t kFrameHeaderSize = 4;
constexpr std::size_t kId3v2HeaderSize = 10;
constexpr std::size_t kId3v1Size = 128;
constexpr std::size_t kApeFooterSize = 32;
constexpr std::uint32_t kApeHasHeader = 0x80000000U;

// Free format: the longest frame searched for. A Layer III frame of 640 kbit/s at 32 kHz is
// 2880 bytes; the bound leaves room above that without scanning far into a file.
constexpr std::int64_t kMaxFreeFormatLength = 8192;

// Xing/Info flags, and where the LAME tag keeps encoder delay and padding (12 + 12 bits).
constexpr std::uint32_t kXingFrames = 0x1;
constexpr std::uint32_t kXingBytes = 0x2;
constexpr std::uint32_t kXingToc = 0x4;
constexpr std::uint32_t kXingQuality = 0x8;
constexpr std::size_t kXingTocSize = 100;
constexpr std::size_t kLameDelayOffset = 0x15;
constexpr std::size_t kLameTagReadSize = kLameDelayOffset + 3;
// VBRI sits at a fixed place: 32 bytes after the frame header, whatever the channel mode.
constexpr std::size_t kVbriOffset = kFrameHeaderSize + 32;
constexpr std::size_t kVbriFramesOffset = 14;

std::uint32_t BigEndian32(Bytes bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

std::uint32_t LittleEndian32(Bytes bytes) {
    return std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[0]};
}

// Four 7-bit bytes, most significant first; a set top bit means it is not a tag size.
std::optional<std::int64_t> SyncsafeSize(Bytes bytes) {
    std::int64_t size = 0;
    for (const std::uint8_t byte : bytes.first(4)) {
        if ((byte & 0x80) != 0) {
            return std::nullopt;
        }
        size = size << 7 | byte;
    }
    return size;
}

bool StartsWith(Bytes bytes, std::string_view text) {
    return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

// A forward window over the file through one buffer: asking for bytes outside it reads a new
// window from that offset on. Never hands out bytes past the limit.
class Window {
public:
    Window(InputFile& file, std::vector<std::uint8_t>& storage, std::int64_t limit)
        : file_(file), storage_(storage), limit_(limit) {
        storage_.resize(ExactAnalysis::kWindowSize);
    }

    // All `count` bytes at the offset, or an empty span when they do not all exist.
    Bytes at(std::int64_t offset, std::size_t count) {
        const Bytes bytes = from(offset);
        return bytes.size() >= count ? bytes.first(count) : Bytes{};
    }

    // The bytes from the offset to the end of the window (never past the limit).
    Bytes from(std::int64_t offset) {
        if (offset < 0 || offset >= limit_) {
            return {};
        }
        const std::int64_t windowEnd = start_ + static_cast<std::int64_t>(filled_);
        const bool outside = offset < start_ || offset >= windowEnd;
        const bool nearEnd = windowEnd - offset < kMinimumAhead && !endReached_;
        if (outside || nearEnd) {
            start_ = offset;
            filled_ = file_.readAt(offset, storage_);
            endReached_ =
                filled_ < storage_.size() || start_ + static_cast<std::int64_t>(filled_) >= limit_;
        }
        const auto skip = static_cast<std::size_t>(offset - start_);
        if (skip >= filled_) {
            return {}; // the file ended early: it shrank since its length was taken
        }
        const auto available = std::min(filled_ - skip, static_cast<std::size_t>(limit_ - offset));
        return Bytes(storage_).subspan(skip, available);
    }

    // Narrows the range: bytes past the new limit are no longer handed out.
    void limitTo(std::int64_t limit) {
        limit_ = std::min(limit_, limit);
        endReached_ = endReached_ || start_ + static_cast<std::int64_t>(filled_) >= limit_;
    }

private:
    // Enough for the longest single read (a frame's tag fields), so that a read near the end
    // of the window moves the window rather than coming back short.
    static constexpr std::int64_t kMinimumAhead = 512;

    InputFile& file_;
    std::vector<std::uint8_t>& storage_;
    std::int64_t limit_;
    std::int64_t start_ = 0;
    std::size_t filled_ = 0;
    bool endReached_ = false; // the window reaches the limit or the file's end
};

struct FrameHeader {
    std::uint8_t versionBits = 0;
    std::uint8_t layerBits = 0;
    std::uint8_t bitrateIndex = 0;
    std::uint8_t rateIndex = 0;
    std::uint8_t channelModeBits = 0;
    bool padded = false;
    bool crc = false;
    std::int64_t bitRate = 0; // bit/s; 0 for free format
    std::int64_t sampleRate = 0;

    [[nodiscard]] bool freeFormat() const { return bitrateIndex == kFreeFormatIndex; }
};

const BitRateTableType& BitRates() {
    static const BitRateTableType table = BuildBitRateTable();
    return table;
}

const FrequencyTableType& Frequencies() {
    static const FrequencyTableType table = BuildFrequencyTable();
    return table;
}

// A header of a real stream: the sync, and no reserved version, layer, bit rate or rate.
std::optional<FrameHeader> ReadFrameHeader(Bytes bytes) {
    if (bytes.size() < kFrameHeaderSize || !header::IsSync(bytes[0], bytes[1])) {
        return std::nullopt;
    }
    FrameHeader frame;
    frame.versionBits = header::VersionBits(bytes[1]);
    frame.layerBits = header::LayerBits(bytes[1]);
    frame.crc = header::HasCrc(bytes[1]);
    frame.bitrateIndex = header::BitrateIndex(bytes[2]);
    frame.rateIndex = header::SampleRateIndex(bytes[2]);
    frame.padded = header::IsPadded(bytes[2]);
    frame.channelModeBits = header::ChannelModeBits(bytes[3]);
    if (frame.versionBits == kVersionReserved || frame.layerBits == kLayerReserved ||
        frame.bitrateIndex == kBadBitrateIndex || frame.rateIndex == kReservedRateIndex) {
        return std::nullopt;
    }
    const unsigned column = static_cast<unsigned>((frame.versionBits & 1) * 4 | frame.layerBits);
    frame.bitRate = std::int64_t{BitRates()[BitRateCell(column, frame.bitrateIndex)]} * 1000;
    frame.sampleRate = Frequencies()[FrequencyCell(frame.versionBits, frame.rateIndex)];
    return frame;
}

// Frames of one stream share version, layer and sampling rate, and are all free format or none.
bool SameStream(const FrameHeader& first, const FrameHeader& other) {
    return first.versionBits == other.versionBits && first.layerBits == other.layerBits &&
           first.rateIndex == other.rateIndex && first.freeFormat() == other.freeFormat();
}

std::int32_t SamplesPerFrame(const FrameHeader& frame) {
    if (frame.layerBits == kLayerI) {
        return 384;
    }
    if (frame.layerBits == kLayerIII && frame.versionBits != kVersion1) {
        return 576;
    }
    return 1152;
}

// Layer I counts in slots of 4 bytes, the others in bytes.
std::int64_t SlotSize(const FrameHeader& frame) {
    return frame.layerBits == kLayerI ? 4 : 1;
}

std::int64_t PaddingBytes(const FrameHeader& frame) {
    return frame.padded ? SlotSize(frame) : 0;
}

// The frame length of ISO/IEC 11172-3 and 13818-3, divisions truncated; for a free-format
// frame, from the unpadded length its stream was measured to have.
std::int64_t FrameLength(const FrameHeader& frame, std::int64_t freeFormatLength) {
    if (frame.freeFormat()) {
        return freeFormatLength + PaddingBytes(frame);
    }
    if (frame.layerBits == kLayerI) {
        return (12 * frame.bitRate / frame.sampleRate + (frame.padded ? 1 : 0)) * 4;
    }
    const std::int64_t coefficient =
        frame.layerBits == kLayerIII && frame.versionBits != kVersion1 ? 72 : 144;
    return coefficient * frame.bitRate / frame.sampleRate + PaddingBytes(frame);
}

// A frame that passed the test of the next header.
struct Located {
    std::int64_t offset = 0;
    FrameHeader frame;
    std::int64_t length = 0;
    std::int64_t freeFormatLength = 0; // unpadded, for a free-format stream
};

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

// The first confirmed frame at or after `from`; with `first`, only one of that stream.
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

// Skips ID3v2 tags at the start, one after another: the size from the tag header, plus the
// header and, when its flag says so, the footer.
std::int64_t SkipLeadingTags(Window& window) {
    std::int64_t offset = 0;
    for (;;) {
        const Bytes tag = window.at(offset, kId3v2HeaderSize);
        // "ID3", major and minor version (never 0xFF), flags, syncsafe size
        if (!StartsWith(tag, "ID3") || tag[3] == 0xFF || tag[4] == 0xFF) {
            return offset;
        }
        const auto size = SyncsafeSize(tag.subspan(6));
        if (!size) {
            return offset;
        }
        const bool hasFooter = (tag[5] & 0x10) != 0; // flags: abcd0000, d = footer present
        offset += static_cast<std::int64_t>(kId3v2HeaderSize) * (hasFooter ? 2 : 1) + *size;
    }
}

// How many bytes a tag ending at `end` takes, 0 when none ends there: ID3v1, an APE tag
// (footer, items and, when flagged, its header) or an ID3v2 tag with a footer. One read of the
// last 128 bytes serves all three.
std::int64_t TrailingTagSize(InputFile& file, std::int64_t end) {
    std::array<std::uint8_t, kId3v1Size> last{};
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(end, kId3v1Size));
    const Bytes tail(last.data(), count);
    if (file.readAt(end - static_cast<std::int64_t>(count), std::span(last).first(count)) < count) {
        return 0;
    }
    if (count == kId3v1Size && StartsWith(tail, "TAG")) {
        return static_cast<std::int64_t>(kId3v1Size);
    }
    if (count >= kApeFooterSize) {
        // footer: "APETAGEX", version, size (items and footer), item count, flags (LE 32-bit)
        const Bytes ape = tail.last(kApeFooterSize);
        const std::int64_t size = LittleEndian32(ape.subspan(12));
        const bool hasHeader = (LittleEndian32(ape.subspan(20)) & kApeHasHeader) != 0;
        if (StartsWith(ape, "APETAGEX") && size >= static_cast<std::int64_t>(kApeFooterSize)) {
            return size + (hasHeader ? static_cast<std::int64_t>(kApeFooterSize) : 0);
        }
    }
    if (count >= kId3v2HeaderSize) {
        const Bytes footer = tail.last(kId3v2HeaderSize);
        if (const auto size = SyncsafeSize(footer.subspan(6)); size && StartsWith(footer, "3DI")) {
            return *size + 2 * static_cast<std::int64_t>(kId3v2HeaderSize);
        }
    }
    return 0;
}

// Where the audio ends: before every tag that ends the file, in whichever order they come.
std::int64_t AudioEnd(InputFile& file, std::int64_t start, std::int64_t length) {
    std::int64_t end = length;
    for (;;) {
        const std::int64_t tagSize = TrailingTagSize(file, end);
        if (tagSize == 0 || tagSize > end - start) {
            return end;
        }
        end -= tagSize;
    }
}

// What a Xing/Info/VBRI frame tells.
struct TagFrame {
    FrameCountSource source = FrameCountSource::EveryFrame;
    std::optional<std::int64_t> frames;
    std::optional<GaplessLength> gapless; // delay and padding only
};

// Bytes of the frame at `offset` within it, or empty when the frame is shorter.
Bytes FrameBytes(Window& window, const Located& frame, std::size_t offset, std::size_t count) {
    if (static_cast<std::int64_t>(offset + count) > frame.length) {
        return {};
    }
    return window.at(frame.offset + static_cast<std::int64_t>(offset), count);
}

// Encoder delay and padding, 12 bits each, from a LAME tag (LAME, or FFmpeg's "Lavf"/"Lavc").
std::optional<GaplessLength> ReadLameTag(Bytes lameTag) {
    if (lameTag.empty() || !(StartsWith(lameTag, "LAME") || StartsWith(lameTag, "Lavf") ||
                             StartsWith(lameTag, "Lavc"))) {
        return std::nullopt;
    }
    // three bytes: DDDDDDDD DDDDPPPP PPPPPPPP  (D delay, P padding)
    const Bytes delayPadding = lameTag.subspan(kLameDelayOffset, 3);
    GaplessLength gapless;
    gapless.encoderDelay = delayPadding[0] << 4 | delayPadding[1] >> 4;
    gapless.encoderPadding = (delayPadding[1] & 0x0F) << 8 | delayPadding[2];
    return gapless;
}

// The "Xing"/"Info" frame sits right after the side information (and the CRC, if any).
std::optional<TagFrame> ReadXingFrame(Window& window, const Located& frame) {
    const bool mono = frame.frame.channelModeBits == kSingleChannel;
    const std::size_t sideInfoSize =
        frame.frame.versionBits == kVersion1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    std::size_t at = kFrameHeaderSize + sideInfoSize + (frame.frame.crc ? 2 : 0);
    const Bytes id = FrameBytes(window, frame, at, 8);
    const bool xing = StartsWith(id, "Xing");
    if (!xing && !StartsWith(id, "Info")) {
        return std::nullopt;
    }
    TagFrame tag;
    tag.source = xing ? FrameCountSource::Xing : FrameCountSource::Info;
    const std::uint32_t flags = BigEndian32(id.subspan(4));
    at += 8;
    if ((flags & kXingFrames) != 0) {
        if (const Bytes frames = FrameBytes(window, frame, at, 4); !frames.empty()) {
            tag.frames = BigEndian32(frames);
        }
        at += 4;
    }
    at += ((flags & kXingBytes) != 0 ? 4 : 0) + ((flags & kXingToc) != 0 ? kXingTocSize : 0) +
          ((flags & kXingQuality) != 0 ? 4 : 0);
    tag.gapless = ReadLameTag(FrameBytes(window, frame, at, kLameTagReadSize));
    return tag;
}

std::optional<TagFrame> ReadVbriFrame(Window& window, const Located& frame) {
    // "VBRI", version, delay, quality (16-bit each), bytes, frames (32-bit), then the table
    const Bytes vbri = FrameBytes(window, frame, kVbriOffset, kVbriFramesOffset + 4);
    if (!StartsWith(vbri, "VBRI")) {
        return std::nullopt;
    }
    TagFrame tag;
    tag.source = FrameCountSource::Vbri;
    tag.frames = BigEndian32(vbri.subspan(kVbriFramesOffset));
    return tag;
}

std::optional<TagFrame> ReadTagFrame(Window& window, const Located& frame) {
    if (frame.frame.layerBits != kLayerIII) {
        return std::nullopt;
    }
    if (auto xing = ReadXingFrame(window, frame)) {
        return xing;
    }
    return ReadVbriFrame(window, frame);
}

// Counts the frames of the stream from the first one to the end of the audio range. A
// header that does not fit the stream starts a search for the next confirmed frame; a last
// frame cut short is not counted.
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

// value * scale / divisor to the nearest whole number, a half rounded up: floor((2n + d) / 2d),
// in 128 bits so that no product of 64-bit inputs can overflow.
std::int64_t ScaleRounded(std::int64_t value, std::int64_t scale, std::int64_t divisor) {
    const __int128 numerator = static_cast<__int128>(value) * scale;
    return static_cast<std::int64_t>((2 * numerator + divisor) /
                                     (2 * static_cast<__int128>(divisor)));
}

ExactResult Measure(InputFile& file, std::int64_t length, std::vector<std::uint8_t>& storage) {
    ExactResult result;
    result.outcome = ExactOutcome::NoAudio;
    Window window(file, storage, length);
    const std::int64_t start = SkipLeadingTags(window);
    if (start >= length) {
        return result;
    }
    const std::int64_t end = AudioEnd(file, start, length);
    window.limitTo(end);
    const auto first = FindFrame(window, start, end, std::nullopt);
    if (!first) {
        return result;
    }

    // A tag frame holds no audio: the stream starts with the frame after it.
    const auto tagFrame = ReadTagFrame(window, *first);
    const auto firstAudio =
        tagFrame ? FindFrame(window, first->offset + first->length, end, first->frame) : first;
    if (tagFrame && tagFrame->frames.value_or(0) > 0) {
        result.frames = *tagFrame->frames;
        result.source = tagFrame->source;
    } else if (firstAudio) {
        result.frames = CountFrames(window, *firstAudio, end);
    }
    if (result.frames == 0) {
        return result;
    }

    const FrameHeader& stream = first->frame;
    result.versionBits = stream.versionBits;
    result.layerBits = stream.layerBits;
    result.sampleRate = static_cast<std::int32_t>(stream.sampleRate);
    result.samplesPerFrame = SamplesPerFrame(stream);
    result.freeFormat = stream.freeFormat();
    result.firstFrameOffset = firstAudio ? firstAudio->offset : end;
    result.audioEnd = end;
    result.audioBytes = end - result.firstFrameOffset;
    result.samples = result.frames * result.samplesPerFrame;
    result.milliseconds = ScaleRounded(result.samples, 1000, stream.sampleRate);
    result.averageBitRate = ScaleRounded(result.audioBytes * 8, stream.sampleRate, result.samples);
    if (tagFrame && tagFrame->gapless) {
        GaplessLength gapless = *tagFrame->gapless;
        gapless.samples = std::max<std::int64_t>(
            result.samples - gapless.encoderDelay - gapless.encoderPadding, 0);
        gapless.milliseconds = ScaleRounded(gapless.samples, 1000, stream.sampleRate);
        result.gapless = gapless;
    }
    // Written last: only a complete result says Measured.
    result.outcome = ExactOutcome::Measured;
    return result;
}

} // namespace

ExactResult ExactAnalysis::analyse(const std::string& path) {
    try {
        InputFile file;
        if (!file.open(path)) {
            return {};
        }
        const auto length = file.length();
        if (!length) {
            return {};
        }
        return Measure(file, *length, window_);
    } catch (...) {
        return {}; // nothing escapes: the outcome says the file could not be read
    }
}

std::string_view FrameCountSourceName(FrameCountSource source) {
    switch (source) {
    case FrameCountSource::Xing:
        return "Xing";
    case FrameCountSource::Info:
        return "Info";
    case FrameCountSource::Vbri:
        return "VBRI";
    case FrameCountSource::EveryFrame:
        break;
    }
    return "every frame";
}

} // namespace quaverly
