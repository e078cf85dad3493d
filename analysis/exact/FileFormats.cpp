#include "FileFormats.h"

#include "Findings.h"

#include <algorithm>
#include <string_view>

namespace quaverly::exact {
namespace {

constexpr std::uint16_t kWaveMpeg = 0x0050;
constexpr std::uint16_t kWaveMpegLayerIII = 0x0055;
constexpr std::uint16_t kWavePcm = 0x0001;
constexpr std::uint16_t kWaveFloat = 0x0003;
constexpr std::uint16_t kWaveExtensible = 0xFFFE;
constexpr std::int64_t kRiffSizeUnknown = 0xFFFFFFFF;
constexpr std::int64_t kTransportPacket = 188;
// MP4 object types of MPEG-1 and MPEG-2 (lower rates) audio, in the esds box.
constexpr std::uint8_t kMp4Mpeg1Audio = 0x6B;
constexpr std::uint8_t kMp4Mpeg2Audio = 0x69;
// How far into a movie box the sample description is looked for.
constexpr std::int64_t kMostMovieSearched = 1 << 20;

// Needs at least two bytes; 0x55 0x00 gives 0x0055.
std::uint16_t LittleEndian16(Bytes bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// The problem keeps only a view of the name, so callers must pass static text such as a literal.
OtherFormat NotMpeg(std::string_view name) {
    Problem problem = ProblemAt(ProblemCode::NotMpeg);
    problem.what = name;
    return {problem, std::nullopt, 0};
}

OtherFormat Container(std::string_view name, std::optional<std::int64_t> audioStart = {},
                      std::int64_t audioEnd = 0) {
    Problem problem = ProblemAt(ProblemCode::Container);
    problem.what = name;
    return {problem, audioStart, audioEnd};
}

// Where a RIFF data chunk's MPEG audio ends. A writer that streams leaves the size at 0 or at
// all ones, never knowing it: the audio runs to the end of the file.
std::int64_t DataEnd(std::int64_t body, std::int64_t size, std::int64_t length) {
    if (size == 0 || size == kRiffSizeUnknown) {
        return length;
    }
    return std::min(body + size, length);
}

// RIFF chunks: id, size (LE 32-bit), body padded to an even size. RIFF RMP3 holds MPEG audio
// in its data chunk whatever else it holds; RIFF WAVE only when its format chunk says so.
enum class RiffForm { Wave, Rmp3 };
OtherFormat Riff(Window& window, std::int64_t start, std::int64_t length, RiffForm form) {
    const bool rmp3 = form == RiffForm::Rmp3;
    std::optional<std::uint16_t> codec;
    for (std::int64_t at = start + 12; at + 8 <= length;) {
        const Bytes chunk = window.at(at, 8);
        if (chunk.empty()) {
            break;
        }
        const std::int64_t size = LittleEndian32(chunk.subspan(4));
        if (StartsWith(chunk, "fmt ")) {
            if (const Bytes format = window.at(at + 8, 2); !format.empty()) {
                codec = LittleEndian16(format);
            }
        } else if (StartsWith(chunk, "data") && rmp3) {
            return Container("a RIFF RMP3 file", at + 8, DataEnd(at + 8, size, length));
        } else if (StartsWith(chunk, "data") && codec) {
            if (*codec == kWaveMpeg || *codec == kWaveMpegLayerIII) {
                return Container("a RIFF WAVE file", at + 8, DataEnd(at + 8, size, length));
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    if (rmp3) {
        return Container("a RIFF RMP3 file");
    }
    if (codec && *codec != kWavePcm && *codec != kWaveFloat && *codec != kWaveExtensible) {
        return NotMpeg("RIFF WAVE of another codec");
    }
    return NotMpeg("RIFF WAVE PCM");
}

// The first position of the text in [from, to), or nothing.
std::optional<std::int64_t> Find(Window& window, std::int64_t from, std::int64_t to,
                                 std::string_view text) {
    const auto size = static_cast<std::int64_t>(text.size());
    for (std::int64_t at = from; at + size <= to;) {
        const Bytes ahead = window.from(at);
        // Too few bytes left for the text means no match can follow. The check also keeps `count`
        // at least as large as `size`, so the step at the end of the loop is at least 1.
        if (ahead.size() < text.size()) {
            return std::nullopt;
        }
        // Bytes past `to` are cut off, so a match must lie wholly inside the range.
        const auto count =
            static_cast<std::size_t>(std::min<std::int64_t>(to - at, std::ssize(ahead)));
        const std::string_view bytes(reinterpret_cast<const char*>(ahead.data()), count);
        if (const auto hit = bytes.find(text); hit != std::string_view::npos) {
            return at + static_cast<std::int64_t>(hit);
        }
        // Steps back by one byte less than the text, so a match that straddles two reads is still
        // found: with 4 letters and 1000 bytes seen, the next search starts 997 further on.
        at += static_cast<std::int64_t>(count) - size + 1;
    }
    return std::nullopt;
}

// The object type in an esds box: version and flags, then the ES descriptor (tag 3, its
// length in 1 to 4 bytes, ES id, flags: 0x80 a stream it depends on, 0x40 a URL, 0x20 an OCR
// stream) and the decoder configuration descriptor (tag 4, length, object type).
std::optional<std::uint8_t> EsdsObjectType(Window& window, std::int64_t esds) {
    // `esds` is the position of the box's type letters, so the body starts 4 bytes on; `at` then
    // begins at 4 to pass the version and flags.
    const Bytes bytes = window.from(esds + 4);
    std::size_t at = 4;
    // Gives nothing once `at` is past the bytes. The skips below may therefore overshoot freely:
    // the next comparison with a tag fails and the function returns nothing.
    const auto next = [&bytes, &at]() -> std::optional<std::uint8_t> {
        return at < bytes.size() ? std::optional(bytes[at++]) : std::nullopt;
    };
    // The length's value is not needed, only its end: the first byte without the top bit, or the
    // fourth byte. 0x80 0x80 0x80 0x22 is passed as a whole, 0x22 alone as one byte.
    const auto skipLength = [&next] {
        for (int i = 0; i < 4; ++i) {
            const auto byte = next();
            if (!byte || (*byte & 0x80) == 0) {
                return;
            }
        }
    };
    if (next() != 0x03) {
        return std::nullopt;
    }
    skipLength();
    at += 2;
    const std::uint8_t flags = next().value_or(0);
    if ((flags & 0x80) != 0) {
        at += 2;
    }
    if ((flags & 0x40) != 0) {
        // The right side is evaluated first, so `at` is already past the length byte when the
        // URL's length is added.
        at += next().value_or(0); // a URL, after its length
    }
    if ((flags & 0x20) != 0) {
        at += 2;
    }
    if (next() != 0x04) {
        return std::nullopt;
    }
    skipLength();
    return next();
}

// MP4 boxes: size (BE 32-bit; 1: a 64-bit size follows the type; 0: to the end), type.
OtherFormat Mp4(Window& window, std::int64_t length) {
    bool mpegAudio = false;
    std::optional<std::int64_t> audioStart;
    std::int64_t audioEnd = 0;
    // The movie box may stand before or after the media data, so the walk notes both and decides
    // only after the loop.
    for (std::int64_t at = 0; at + 8 <= length;) {
        const Bytes box = window.at(at, 16);
        if (box.size() < 8) {
            break;
        }
        std::int64_t size = BigEndian32(box);
        std::int64_t header = 8;
        // If the 64-bit size cannot be read in full, `size` stays 1, which is below the header's 8
        // bytes and ends the walk.
        if (size == 1 && box.size() == 16) {
            size = static_cast<std::int64_t>(std::uint64_t{BigEndian32(box.subspan(8))} << 32 |
                                             BigEndian32(box.subspan(12)));
            header = 16;
        } else if (size == 0) {
            size = length - at;
        }
        // A size smaller than its own header is malformed, and a size of zero or less would keep
        // `at` from moving forward.
        if (size < header) {
            break;
        }
        const std::int64_t boxEnd = std::min(at + size, length);
        if (StartsWith(box.subspan(4), "moov")) {
            // The nested boxes are not walked; the type letters are searched for as plain text,
            // within the first 1 MiB of the movie box at most.
            const std::int64_t searchEnd = std::min(boxEnd, at + kMostMovieSearched);
            const auto esds = Find(window, at + header, searchEnd, "esds");
            const auto type = esds ? EsdsObjectType(window, *esds) : std::nullopt;
            // Either sign is enough: the ".mp3" sample entry, or an esds box with one of the two
            // object types. A missing object type equals neither.
            mpegAudio = Find(window, at + header, searchEnd, ".mp3").has_value() ||
                        type == kMp4Mpeg1Audio || type == kMp4Mpeg2Audio;
        } else if (StartsWith(box.subspan(4), "mdat") && !audioStart) {
            audioStart = at + header;
            audioEnd = boxEnd;
        }
        if (size >= length - at) {
            break;
        }
        at += size;
    }
    if (!mpegAudio) {
        return NotMpeg("MP4/M4A");
    }
    return Container("an MP4 file", audioStart, audioEnd);
}

// A single 0x47 is common in any data, so three are required at the packet distance: at `start`,
// `start` + 188 and `start` + 376.
bool IsTransportStream(Window& window, std::int64_t start) {
    for (std::int64_t packet = 0; packet < 3; ++packet) {
        const Bytes sync = window.at(start + packet * kTransportPacket, 1);
        if (sync.empty() || sync[0] != 0x47) {
            return false;
        }
    }
    return true;
}

// ADTS: twelve sync bits, then the MPEG-4 or MPEG-2 id and the layer, always 00.
bool IsAdts(Bytes bytes) {
    // The mask leaves out the id bit and the protection bit but keeps the layer bits. 0xF1 gives
    // 0xF0 and matches; 0xFB, an MPEG-1 Layer III header, gives 0xF2 and does not.
    return bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xF6) == 0xF0;
}

} // namespace

std::optional<OtherFormat> RecogniseOtherFormat(Window& window, std::int64_t start,
                                                std::int64_t length) {
    const Bytes first = window.at(start, 12);
    if (first.empty()) {
        return std::nullopt;
    }
    if (StartsWith(first, "RIFF") && StartsWith(first.subspan(8), "WAVE")) {
        return Riff(window, start, length, RiffForm::Wave);
    }
    if (StartsWith(first, "RIFF") && StartsWith(first.subspan(8), "RMP3")) {
        return Riff(window, start, length, RiffForm::Rmp3);
    }
    if (StartsWith(first, "fLaC")) {
        return NotMpeg("FLAC");
    }
    if (StartsWith(first, "OggS")) {
        return NotMpeg("Ogg");
    }
    if (start == 0 && StartsWith(first.subspan(4), "ftyp")) {
        return Mp4(window, length);
    }
    if (IsAdts(first)) {
        return NotMpeg("AAC ADTS");
    }
    if (IsTransportStream(window, start)) {
        return Container("an MPEG transport stream, whose packets cut the frames");
    }
    return std::nullopt;
}

} // namespace quaverly::exact
