#pragma once

#include "ByteFields.h"
#include "FrameHeader.h"
#include "Layer3SideInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The files make_layer3_corpus.sh encodes, and what the Layer III tests need to walk them: the
// audio frames after any ID3v2 tag, the Xing/Info/VBRI frame left out, and a writer of bits
// for the damaged copies.
namespace quaverly::testing {

using exact::FrameHeader;

inline std::string CorpusPath(const std::string& name) {
    const char* folder = std::getenv("QUAVERLY_LAYER3_CORPUS");
    if (folder == nullptr) {
        throw std::runtime_error("QUAVERLY_LAYER3_CORPUS names no folder");
    }
    return std::string(folder) + "/" + name;
}

inline std::vector<std::uint8_t> ReadCorpusFile(const std::string& name) {
    std::ifstream in(CorpusPath(name), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + CorpusPath(name));
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct AudioFrame {
    std::size_t offset = 0;
    std::size_t length = 0;
    FrameHeader header;
};

inline bool IsTagFrame(exact::Bytes frame, const FrameHeader& header) {
    const std::size_t xing = exact::SideInfoOffset(header) + exact::SideInfoSize(header);
    return (frame.size() > xing + 4 && (exact::StartsWith(frame.subspan(xing), "Xing") ||
                                        exact::StartsWith(frame.subspan(xing), "Info"))) ||
           (frame.size() > 40 && exact::StartsWith(frame.subspan(36), "VBRI"));
}

// The frames one after the other from the first header, up to the first bytes that are not
// one (an ID3v1 tag, the end); the first is left out when it is a tag frame.
inline std::vector<AudioFrame> AudioFramesOf(const std::vector<std::uint8_t>& data) {
    const exact::Bytes bytes(data);
    std::size_t at = 0;
    if (exact::StartsWith(bytes, "ID3")) {
        at = 10 + static_cast<std::size_t>(*exact::SyncsafeSize(bytes.subspan(6)));
    }
    std::vector<AudioFrame> frames;
    while (at + exact::kFrameHeaderSize <= data.size()) {
        const std::optional<FrameHeader> header = exact::ReadFrameHeader(bytes.subspan(at));
        if (!header || header->freeFormat()) {
            break;
        }
        const auto length = static_cast<std::size_t>(exact::FrameLength(*header, 0));
        if (at + length > data.size()) {
            break;
        }
        if (!frames.empty() || !IsTagFrame(bytes.subspan(at, length), *header)) {
            frames.push_back({at, length, *header});
        }
        at += length;
    }
    return frames;
}

inline exact::Bytes BytesOf(const std::vector<std::uint8_t>& data, const AudioFrame& frame) {
    return exact::Bytes(data).subspan(frame.offset, frame.length);
}

// Writes `count` bits of `value` at a bit position counted from the top bit of data[0].
inline void SetBits(std::vector<std::uint8_t>& data, std::size_t bit, unsigned count,
                    std::uint32_t value) {
    for (unsigned i = 0; i < count; ++i, ++bit) {
        const auto mask = static_cast<std::uint8_t>(0x80U >> (bit % 8));
        if (((value >> (count - 1 - i)) & 1U) != 0) {
            data[bit / 8] |= mask;
        } else {
            data[bit / 8] &= static_cast<std::uint8_t>(~mask);
        }
    }
}

} // namespace quaverly::testing
