#include "TagFrames.h"

#include "Crc16Arc.h"
#include "HeaderBits.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace quaverly::exact {
namespace {

using namespace header;

// Xing/Info flags, and where the LAME tag keeps encoder delay and padding (12 + 12 bits).
constexpr std::uint32_t kXingFrames = 0x1;
constexpr std::uint32_t kXingBytes = 0x2;
constexpr std::uint32_t kXingToc = 0x4;
constexpr std::uint32_t kXingQuality = 0x8;
constexpr std::size_t kXingTocSize = 100;
constexpr std::uint32_t kXingAllFields = kXingFrames | kXingBytes | kXingToc | kXingQuality;
constexpr std::size_t kLameDelayOffset = 0x15;
constexpr std::size_t kLameTagReadSize = kLameDelayOffset + 3;
// The LAME tag's last fields: music length (32-bit), Music CRC, tag CRC (16-bit each).
constexpr std::size_t kLameMusicLengthOffset = 28;
constexpr std::size_t kLameMusicCrcOffset = 32;
constexpr std::size_t kLameTagCrcOffset = 34;
constexpr std::size_t kLameTagSize = 36;
// FFmpeg's muxer sums this many bytes from the frame's start, wherever its tag lies.
constexpr std::size_t kFixedTagCrcSpan = 190;
// The first LAME to write the tag beyond its version string, with the CRCs.
constexpr int kCrcMajor = 3;
constexpr int kCrcMinor = 90;
// VBRI sits at a fixed place: 32 bytes after the frame header, whatever the channel mode.
constexpr std::size_t kVbriOffset = kFrameHeaderSize + 32;
constexpr std::size_t kVbriBytesOffset = 10;
constexpr std::size_t kVbriFramesOffset = 14;
constexpr std::size_t kVbriTableFieldsOffset = 18;
constexpr std::size_t kVbriTableOffset = 26;
constexpr std::size_t kVbriLargestEntry = 4;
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

enum class LameLayout {
    None,        // no LAME tag
    VersionOnly, // LAME before 3.90: a version string and nothing after it
    WithoutCrcs, // FFmpeg's older layout: delay and padding, CRC fields zero
    WithCrcs,    // every field up to the tag CRC
    Unknown,     // "LAME" and a version that does not read as one
};

std::uint16_t BigEndian16(Bytes bytes) {
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

// "LAME3.100", "LAME3.99r", "LAME3.90.": a major and a minor number, then anything.
std::optional<std::pair<int, int>> LameVersion(Bytes lameTag) {
    std::size_t at = 4;
    const auto number = [&]() -> std::optional<int> {
        int value = 0;
        const std::size_t first = at;
        for (; at < lameTag.size() && at < 9 && lameTag[at] >= '0' && lameTag[at] <= '9'; ++at) {
            value = value * 10 + (lameTag[at] - '0');
        }
        return at > first ? std::optional<int>(value) : std::nullopt;
    };
    const auto major = number();
    if (!major || at >= lameTag.size() || lameTag[at] != '.') {
        return std::nullopt;
    }
    ++at;
    const auto minor = number();
    if (!minor) {
        return std::nullopt;
    }
    return std::pair{*major, *minor};
}

// Whether the Music CRC and tag CRC fields hold anything: writers that carry no CRCs leave them
// zero, and two real CRCs are both zero once in 2^32 tags.
bool CrcsWritten(Bytes lameTag) {
    return lameTag.size() >= kLameTagSize &&
           std::any_of(lameTag.begin() + kLameMusicCrcOffset, lameTag.begin() + kLameTagSize,
                       [](std::uint8_t byte) { return byte != 0; });
}

// Which fields the tag holds, from its encoder string. FFmpeg's muxer wrote the fields LAME
// writes only once it set all four Xing flags; before, it left the CRC fields zero.
LameLayout LayoutOf(Bytes lameTag, std::uint32_t flags) {
    if (lameTag.size() < kLameTagReadSize) {
        return LameLayout::None;
    }
    if (StartsWith(lameTag, "LAME")) {
        const auto version = LameVersion(lameTag);
        if (!version) {
            return LameLayout::Unknown;
        }
        if (*version < std::pair{kCrcMajor, kCrcMinor}) {
            return LameLayout::VersionOnly;
        }
        return CrcsWritten(lameTag) ? LameLayout::WithCrcs : LameLayout::WithoutCrcs;
    }
    if (!StartsWith(lameTag, "Lavf") && !StartsWith(lameTag, "Lavc")) {
        return LameLayout::None;
    }
    return (flags & kXingAllFields) == kXingAllFields && CrcsWritten(lameTag)
               ? LameLayout::WithCrcs
               : LameLayout::WithoutCrcs;
}

// Encoder delay and padding, 12 bits each.
GaplessLength ReadDelayAndPadding(Bytes lameTag) {
    // three bytes: DDDDDDDD DDDDPPPP PPPPPPPP  (D delay, P padding)
    const Bytes delayPadding = lameTag.subspan(kLameDelayOffset, 3);
    GaplessLength gapless;
    gapless.encoderDelay = delayPadding[0] << 4 | delayPadding[1] >> 4;
    gapless.encoderPadding = (delayPadding[1] & 0x0F) << 8 | delayPadding[2];
    return gapless;
}

// The tag CRC as FFmpeg's muxer computes it: over the first 190 bytes of its frame buffer while
// the field still held zeros. For a tag that starts early this takes in the field and bytes
// after it, and for a frame shorter than that the buffer's zeros past the frame's end.
std::uint16_t FixedSpanTagCrc(Bytes frameBytes, std::size_t field) {
    std::array<std::uint8_t, kFixedTagCrcSpan> span{};
    const std::size_t copied = std::min(span.size(), frameBytes.size());
    std::copy_n(frameBytes.begin(), copied, span.begin());
    for (std::size_t at = field; at < std::min(field + kCrcSize, span.size()); ++at) {
        span[at] = 0;
    }
    return Crc16Arc(span);
}

// The CRCs and the music length of a tag that carries them, from the whole frame.
LameIntegrity ReadIntegrity(Bytes frameBytes, std::size_t lameAt) {
    LameIntegrity integrity;
    if (frameBytes.size() < lameAt + kLameTagSize) {
        return integrity;
    }
    const Bytes lameTag = frameBytes.subspan(lameAt, kLameTagSize);
    integrity.musicLength = BigEndian32(lameTag.subspan(kLameMusicLengthOffset));
    integrity.musicCrc = BigEndian16(lameTag.subspan(kLameMusicCrcOffset));
    const std::size_t field = lameAt + kLameTagCrcOffset;
    const std::uint16_t stored = BigEndian16(frameBytes.subspan(field));
    if (LameTagCrc(frameBytes, field, false) == stored) {
        integrity.tagCrc = LameIntegrity::TagCrc::Matches;
    } else if (LameTagCrc(frameBytes, field, true) == stored) {
        integrity.tagCrc = LameIntegrity::TagCrc::Matches;
        integrity.fixedSpanRule = true;
    } else {
        integrity.tagCrc = LameIntegrity::TagCrc::Fails;
    }
    return integrity;
}

// The LAME tag's delay and padding and, where it carries them, its CRCs. Reads the whole frame,
// so the spans read before are no longer valid.
void ReadLameTag(Window& window, const Located& frame, std::size_t lameAt, std::uint32_t flags,
                 TagFrame& tag) {
    Bytes lameTag = FrameBytes(window, frame, lameAt, kLameTagSize);
    if (lameTag.empty()) {
        lameTag = FrameBytes(window, frame, lameAt, kLameTagReadSize);
    }
    const LameLayout layout = LayoutOf(lameTag, flags);
    if (layout == LameLayout::None) {
        return;
    }
    tag.lame = LameIntegrity{};
    if (layout == LameLayout::VersionOnly) {
        return;
    }
    tag.gapless = ReadDelayAndPadding(lameTag);
    if (layout != LameLayout::WithCrcs) {
        return;
    }
    const Bytes frameBytes = window.at(frame.offset, static_cast<std::size_t>(frame.length));
    tag.lame = ReadIntegrity(frameBytes, lameAt);
    if (tag.lame->tagCrc == LameIntegrity::TagCrc::Fails) {
        tag.gapless.reset();
    }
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
        XingFields& fields = tag.fields.emplace();
        fields.offset = frame.offset;
        fields.length = frame.length;
        fields.flags = flags;
        at += 8;
        // each present field: frames and bytes (32-bit), table of contents, quality (32-bit)
        for (const std::uint32_t field : {kXingFrames, kXingBytes}) {
            if ((flags & field) == 0) {
                continue;
            }
            if (const Bytes value = FrameBytes(window, frame, at, 4); !value.empty()) {
                (field == kXingFrames ? tag.frames : tag.bytes) = BigEndian32(value);
                (field == kXingFrames ? fields.framesAt : fields.bytesAt) = at;
            }
            at += 4;
        }
        if ((flags & kXingToc) != 0 &&
            static_cast<std::int64_t>(at + kXingTocSize) <= frame.length) {
            fields.tocAt = at;
        }
        at += ((flags & kXingToc) != 0 ? kXingTocSize : 0) + ((flags & kXingQuality) != 0 ? 4 : 0);
        ReadLameTag(window, frame, at, flags, tag);
        if (tag.gapless) {
            fields.lameAt = at;
            fields.lameCrcs = tag.lame && tag.lame->tagCrc == LameIntegrity::TagCrc::Matches;
            fields.fixedSpanRule = fields.lameCrcs && tag.lame->fixedSpanRule;
            if (fields.lameCrcs) {
                fields.musicLength = tag.lame->musicLength;
                fields.musicCrc = tag.lame->musicCrc;
            }
        }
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
    XingFields& fields = tag.fields.emplace();
    fields.offset = frame.offset;
    fields.length = frame.length;
    fields.bytesAt = kVbriOffset + kVbriBytesOffset;
    fields.framesAt = kVbriOffset + kVbriFramesOffset;
    // entries, scale, entry size, frames per entry (16-bit each), then the entries
    const Bytes table = FrameBytes(window, frame, kVbriOffset + kVbriTableFieldsOffset, 8);
    if (table.empty()) {
        return tag;
    }
    const auto field = [&](std::size_t at) {
        return std::uint32_t{table[at]} << 8 | table[at + 1];
    };
    const VbriTable read{kVbriOffset + kVbriTableOffset, field(0), field(2), field(4), field(6)};
    if (read.entries > 0 && read.scale > 0 && read.framesPerEntry > 0 && read.entrySize > 0 &&
        read.entrySize <= kVbriLargestEntry &&
        static_cast<std::int64_t>(read.at + read.entries * read.entrySize) <= frame.length) {
        fields.vbriTable = read;
    }
    return tag;
}

bool HasIdAt(Bytes frameBytes, std::int64_t length, std::size_t at, std::string_view id) {
    return static_cast<std::int64_t>(at + kIdSize) <= length &&
           StartsWith(frameBytes.subspan(std::min(at, frameBytes.size())), id);
}

} // namespace

std::uint16_t LameTagCrc(Bytes frameBytes, std::size_t field, bool fixedSpanRule) {
    return fixedSpanRule ? FixedSpanTagCrc(frameBytes, field) : Crc16Arc(frameBytes.first(field));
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
