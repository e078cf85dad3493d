#pragma once

#include "Crc16Arc.h"
#include "Fixtures.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Builds small MPEG audio files byte by byte: frames are a valid header followed by zeros up to
// the frame length the case states (the analysis reads headers and tag frames, never audio).
namespace quaverly::testing {

using ByteString = std::vector<std::uint8_t>;

inline ByteString Text(std::string_view text) {
    return ByteString(text.begin(), text.end());
}

inline ByteString BigEndian32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

inline ByteString LittleEndian32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Bytes laid at an offset inside a frame.
struct Inside {
    std::size_t offset = 0;
    ByteString bytes;
};

class Stream {
public:
    Stream& bytes(const ByteString& more) {
        data_.insert(data_.end(), more.begin(), more.end());
        return *this;
    }
    Stream& hex(std::string_view text) { return bytes(Hex(text)); }
    Stream& zeros(std::size_t count) {
        data_.resize(data_.size() + count, 0);
        return *this;
    }

    // `count` frames with the header, each `length` bytes long.
    Stream& frames(std::string_view header, std::size_t length, int count = 1) {
        for (int i = 0; i < count; ++i) {
            frame(header, length, {});
        }
        return *this;
    }

    // `pairs` times a frame of one kind, then one of the other.
    Stream& alternate(std::string_view headerA, std::size_t lengthA, std::string_view headerB,
                      std::size_t lengthB, int pairs) {
        for (int i = 0; i < pairs; ++i) {
            frames(headerA, lengthA).frames(headerB, lengthB);
        }
        return *this;
    }

    // One frame with bytes placed inside it, at offsets from the frame's first byte.
    Stream& frame(std::string_view header, std::size_t length, const std::vector<Inside>& inside) {
        const std::size_t start = data_.size();
        hex(header);
        zeros(length - (data_.size() - start));
        for (const Inside& piece : inside) {
            if (piece.offset + piece.bytes.size() > length) {
                throw std::logic_error("bytes placed past the end of the frame");
            }
            std::copy(piece.bytes.begin(), piece.bytes.end(),
                      data_.begin() + static_cast<std::ptrdiff_t>(start + piece.offset));
        }
        return *this;
    }

    // An ID3v2.3 tag of `size` bytes after its header (and a footer when the flag asks), its
    // body starting with the given bytes.
    Stream& id3v2(std::uint32_t size, std::uint8_t flags = 0, const ByteString& body = {}) {
        const ByteString flagsAndSize{flags, static_cast<std::uint8_t>(size >> 21 & 0x7F),
                                      static_cast<std::uint8_t>(size >> 14 & 0x7F),
                                      static_cast<std::uint8_t>(size >> 7 & 0x7F),
                                      static_cast<std::uint8_t>(size & 0x7F)};
        hex("49 44 33 03 00").bytes(flagsAndSize);
        bytes(body).zeros(size - body.size());
        if ((flags & 0x10) != 0) {
            hex("33 44 49 03 00").bytes(flagsAndSize); // the footer repeats the header
        }
        return *this;
    }

    [[nodiscard]] const ByteString& data() const { return data_; }

    void write(const std::string& path) const {
        std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data_.data()),
                  static_cast<std::streamsize>(data_.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + path);
        }
    }

private:
    ByteString data_;
};

// Frame headers used by the cases, with the frame lengths they give.
// MPEG-1 Layer III, 44100 Hz, joint stereo: 128 kbit/s 417 bytes (418 padded), 192 kbit/s 626.
inline constexpr std::string_view kL3At128k = "FF FB 90 64";
inline constexpr std::string_view kL3At128kPadded = "FF FB 92 64";
inline constexpr std::string_view kL3At192k = "FF FB B0 64";

// A 128 kbit/s stream of 50 frames, 20850 bytes: 57600 samples, 1306 ms, 127706 bit/s.
inline Stream& Cbr50(Stream& stream) {
    return stream.frames(kL3At128k, 417, 50);
}

// 20 pairs of 128 and 192 kbit/s frames: 40 frames, 20860 bytes, 46080 samples.
inline Stream& Vbr40(Stream& stream) {
    return stream.alternate(kL3At128k, 417, kL3At192k, 626, 20);
}

// A Xing or Info tag: the fields present (frames, bytes, table of contents, quality), then
// LAME's own tag with delay and padding at 0x15. LAME's byte count takes in the tag frame itself.
inline ByteString XingTag(std::string_view id, std::optional<std::uint32_t> frames,
                          std::optional<std::uint32_t> bytes, std::string_view delayPadding) {
    const std::uint32_t flags = (frames ? 0x1 : 0) | (bytes ? 0x2 : 0) | 0x4 | 0x8;
    ByteString tag = Text(id);
    const auto add = [&tag](const ByteString& part) {
        tag.insert(tag.end(), part.begin(), part.end());
    };
    add(BigEndian32(flags));
    if (frames) {
        add(BigEndian32(*frames));
    }
    if (bytes) {
        add(BigEndian32(*bytes));
    }
    for (const ByteString& part : {ByteString(100, 0), Hex("00 00 00 4E"), Text("LAME3.100"),
                                   ByteString(12, 0), Hex(delayPadding)}) {
        add(part);
    }
    return tag;
}

// A VBRI frame's fields: "VBRI", version 1, delay, quality, bytes, frames.
inline ByteString VbriTag(std::uint32_t frames, std::uint32_t bytes) {
    ByteString tag = Text("VBRI");
    for (const ByteString& part :
         {Hex("00 01 04 B0 00 4B"), BigEndian32(bytes), BigEndian32(frames)}) {
        tag.insert(tag.end(), part.begin(), part.end());
    }
    return tag;
}

// A VBR stream with a Xing frame and a LAME tag (delay 576, padding 1000), then 40 frames.
inline Stream XingVbrStream() {
    ByteString xing = Text("Xing");
    for (const ByteString& part :
         {Hex("00 00 00 0F 00 00 00 28 00 00 51 7C"), ByteString(100, 0), Hex("00 00 00 4E"),
          Text("LAME3.100"), ByteString(12, 0), Hex("24 03 E8")}) {
        xing.insert(xing.end(), part.begin(), part.end());
    }
    Stream s;
    s.frame(kL3At128k, 417, {{36, xing}}).alternate(kL3At128k, 417, kL3At192k, 626, 20);
    return s;
}

// An APE tag's header or footer: its size counts the items and the footer.
inline constexpr std::uint32_t kApeFooterAlone = 0;
inline constexpr std::uint32_t kApeFooterAfterAHeader = 0x80000000U;
inline constexpr std::uint32_t kApeHeader = 0xA0000000U;

inline ByteString ApeBlock(std::uint32_t size, std::uint32_t flags) {
    ByteString block = Text("APETAGEX");
    for (const ByteString& part : {LittleEndian32(2000), LittleEndian32(size), LittleEndian32(1),
                                   LittleEndian32(flags), ByteString(8, 0)}) {
        block.insert(block.end(), part.begin(), part.end());
    }
    return block;
}

// A stream as LAME leaves it, to the last field: an Info frame whose counts and seek table the
// audio bears out, and 40 frames of silence, each with other bytes in its main data (the side
// information all zero: nothing is read of them); its LAME tag (delay 576, padding 1000) holds
// the music length and Music CRC of the audio, then its own CRC.
inline constexpr std::int64_t kFrame = 417;
inline constexpr int kAudioFrames = 40;
inline constexpr std::size_t kInfoTocAt = 52;      // of an Info frame at 36 with every field
inline constexpr std::size_t kMusicLengthAt = 184; // the LAME tag starts at 156
inline constexpr std::size_t kMusicCrcAt = 188;
inline constexpr std::size_t kTagCrcAt = 190;

inline void PutBigEndian(ByteString& bytes, std::size_t at, std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
    }
}

// The LAME tag CRC made anew over the bytes before it, as a tool that rewrites the tag would.
inline void SealLameTag(ByteString& bytes, std::size_t frameStart = 0) {
    const exact::Bytes frame = exact::Bytes(bytes).subspan(frameStart, kTagCrcAt);
    PutBigEndian(bytes, frameStart + kTagCrcAt, exact::Crc16Arc(frame), 2);
}

inline ByteString SealedLameStream() {
    Stream stream;
    const std::uint32_t bytes = (kAudioFrames + 1) * kFrame;
    stream.frame(kL3At128k, kFrame, {{36, XingTag("Info", kAudioFrames, bytes, "24 03 E8")}});
    for (int i = 0; i < kAudioFrames; ++i) {
        stream.frame(kL3At128k, kFrame, {{36, ByteString(kFrame - 36, std::uint8_t(i * 7 + 1))}});
    }
    ByteString data = stream.data();
    for (std::size_t i = 0; i < 100; ++i) {
        const std::int64_t offset =
            kFrame * (1 + static_cast<std::int64_t>(i) * kAudioFrames / 100);
        data[kInfoTocAt + i] = static_cast<std::uint8_t>(256 * offset / bytes);
    }
    PutBigEndian(data, kMusicLengthAt, static_cast<std::uint32_t>(data.size()), 4);
    PutBigEndian(data, kMusicCrcAt, exact::Crc16Arc(exact::Bytes(data).subspan(kFrame)), 2);
    SealLameTag(data);
    return data;
}

} // namespace quaverly::testing
