#include "TagFrames.h"

#include "HeaderBits.h"

namespace quaverly::exact {
namespace {

using namespace header;
constexpr std::uint8_t kSingleChannel = 3;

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

} // namespace

std::optional<TagFrame> ReadTagFrame(Window& window, const Located& frame) {
    if (frame.frame.layerBits != kLayerIII) {
        return std::nullopt;
    }
    if (auto xing = ReadXingFrame(window, frame)) {
        return xing;
    }
    return ReadVbriFrame(window, frame);
}

} // namespace quaverly::exact
