#include "TagFrames.h"

#include "HeaderBits.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quaverly::exact {
namespace {

using namespace header;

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
constexpr std::size_t kVbriBytesOffset = 10;
constexpr std::size_t kVbriFramesOffset = 14;
constexpr std::size_t kIdSize = 4;

// Bytes of the frame at `offset` within it, or empty when the frame is shorter.
Bytes FrameBytes(Window& window, const Located& frame, std::size_t offset, std::size_t count) {
    if (static_cast<std::int64_t>(offset + count) > frame.length) {
        return {};
    }
    return window.at(frame.offset + static_cast<std::int64_t>(offset), count);
}

// Where a Xing/Info id may stand: right after the side information. LAME and FFmpeg put it
// there even in a CRC-protected frame, as if the CRC were not there (checked against lame -p
// byte by byte); a writer that counts the CRC puts it two bytes later.
std::array<std::size_t, 2> XingOffsets(const FrameHeader& frame) {
    const std::size_t afterSideInfo = kFrameHeaderSize + SideInfoSize(frame);
    return {afterSideInfo, afterSideInfo + (frame.crc ? kCrcSize : 0)};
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

std::optional<TagFrame> ReadXingFrame(Window& window, const Located& frame) {
    for (std::size_t at : XingOffsets(frame.frame)) {
        const Bytes id = FrameBytes(window, frame, at, 8);
        const bool xing = StartsWith(id, "Xing");
        if (!xing && !StartsWith(id, "Info")) {
            continue;
        }
        TagFrame tag;
        tag.source = xing ? FrameCountSource::Xing : FrameCountSource::Info;
        const std::uint32_t flags = BigEndian32(id.subspan(4));
        at += 8;
        // each present field: frames and bytes (32-bit), table of contents, quality (32-bit)
        for (const std::uint32_t field : {kXingFrames, kXingBytes}) {
            if ((flags & field) == 0) {
                continue;
            }
            if (const Bytes value = FrameBytes(window, frame, at, 4); !value.empty()) {
                (field == kXingFrames ? tag.frames : tag.bytes) = BigEndian32(value);
            }
            at += 4;
        }
        at += ((flags & kXingToc) != 0 ? kXingTocSize : 0) + ((flags & kXingQuality) != 0 ? 4 : 0);
        tag.gapless = ReadLameTag(FrameBytes(window, frame, at, kLameTagReadSize));
        return tag;
    }
    return std::nullopt;
}

std::optional<TagFrame> ReadVbriFrame(Window& window, const Located& frame) {
    // "VBRI", version, delay, quality (16-bit each), bytes, frames (32-bit), then the table
    const Bytes vbri = FrameBytes(window, frame, kVbriOffset, kVbriFramesOffset + 4);
    if (!StartsWith(vbri, "VBRI")) {
        return std::nullopt;
    }
    TagFrame tag;
    tag.source = FrameCountSource::Vbri;
    tag.bytes = BigEndian32(vbri.subspan(kVbriBytesOffset));
    tag.frames = BigEndian32(vbri.subspan(kVbriFramesOffset));
    return tag;
}

bool HasIdAt(Bytes frameBytes, std::int64_t length, std::size_t at, std::string_view id) {
    return static_cast<std::int64_t>(at + kIdSize) <= length &&
           StartsWith(frameBytes.subspan(std::min(at, frameBytes.size())), id);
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

bool IsTagFrame(Bytes frameBytes, const FrameHeader& frame, std::int64_t length) {
    if (frame.layerBits != kLayerIII) {
        return false;
    }
    for (const std::size_t at : XingOffsets(frame)) {
        if (HasIdAt(frameBytes, length, at, "Xing") || HasIdAt(frameBytes, length, at, "Info")) {
            return true;
        }
    }
    return HasIdAt(frameBytes, length, kVbriOffset, "VBRI");
}

} // namespace quaverly::exact
