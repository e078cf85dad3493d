#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quaverly {

// Bytes [from, to) of a file.
struct ByteSpan {
    std::int64_t from = 0;
    std::int64_t to = 0;

    [[nodiscard]] std::int64_t size() const { return to - from; }
};

// A VBRI frame's seek table: each entry is the bytes of `framesPerEntry` frames in turn,
// divided by `scale`, in `entrySize` bytes, big-endian.
struct VbriTable {
    std::size_t at = 0; // the first entry, from the frame's first byte
    std::size_t entries = 0;
    std::uint32_t scale = 0;
    std::size_t entrySize = 0;
    std::uint32_t framesPerEntry = 0;
};

// Where the fields of a Xing, Info or VBRI frame lie, from the frame's first byte.
struct XingFields {
    std::int64_t offset = 0; // the frame's first byte in the file
    std::int64_t length = 0;
    std::uint32_t flags = 0;
    std::optional<std::size_t> framesAt;
    std::optional<std::size_t> bytesAt;
    std::optional<std::size_t> tocAt;
    std::optional<VbriTable> vbriTable;
    std::optional<std::size_t> lameAt; // a LAME tag that carries delay and padding
    bool lameCrcs = false;             // and its CRCs, which matched
    bool fixedSpanRule = false;        // its tag CRC as FFmpeg's muxer sums it
    std::int64_t musicLength = 0;      // with lameCrcs: the tag frame's and the audio's bytes
    std::uint16_t musicCrc = 0;        // with lameCrcs: of the audio, as the encoder wrote it
};

// Where a file's parts lie, as a walk over the whole of it found them: what a repair keeps and
// what it may drop. Only bytes that belong to no frame and no tag are removable.
struct AudioLayout {
    std::int64_t audioStart = 0;     // past the tags at the start
    std::int64_t audioEnd = 0;       // before the tags at the end
    std::int64_t lastFrameEnd = 0;   // past the last whole frame, tag frames included
    std::vector<ByteSpan> removable; // in file order
    // Bytes of neither frame nor tag that lie among tags, or more gaps than are kept: a repair
    // cannot drop them all.
    bool junkKept = false;
    std::optional<ByteSpan> partialFrame;   // a last frame cut short, to the end of the audio
    std::vector<std::int64_t> frameOffsets; // every audio frame's first byte
    // The first audio frame is Layer III and takes nothing from the bit reservoir: a Xing frame
    // may go before it without becoming reservoir for it.
    bool firstFrameTakesNoReservoir = false;
    std::uint64_t frameDigest = 0; // of every audio frame's bytes, in order
    std::optional<XingFields> xing;
};

} // namespace quaverly
