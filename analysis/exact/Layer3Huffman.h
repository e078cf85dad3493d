#pragma once

#include "BitReader.h"
#include "ByteFields.h"
#include "FrameHeader.h"
#include "HuffmanLookup.h"
#include "Layer3Bands.h"
#include "Layer3SideInfo.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace quaverly::exact {

struct GranuleDecode {
    enum class Outcome : std::uint8_t {
        Fits,
        NoCodeWord, // bits that start no code word of the table
        PastLength, // the scale factors or big_values pairs run past part2_3_length
        PastLines,  // bits left after all 576 lines
    };
    Outcome outcome = Outcome::Fits;
    std::size_t bits = 0;          // read from the granule's first bit, scale factors included
    std::size_t lines = 0;         // frequency lines decoded
    bool droppedQuadruple = false; // the last count1 quadruple ran past part2_3_length
};

// Reads one granule and channel of a frame's main data, whose first bit is `startBit` of
// `mainData`, one code word a step: the scale factors first, then the big_values pairs and
// count1 quadruples, to the end of its part2_3_length. Only the code words are read: no value
// is computed. Each word's look-up waits on the one before it; stepping the granules of a frame
// side by side lets the processor overlap those waits.
class GranuleCursor {
public:
    GranuleCursor() = default; // read already
    GranuleCursor(Bytes mainData, std::size_t startBit, const FrameHeader& frame,
                  const Layer3SideInfo& info, std::size_t gr, std::size_t ch);

    // One code word more; false once the granule is read, or found wrong.
    bool step();

    [[nodiscard]] const GranuleDecode& result() const { return result_; }

private:
    enum class Phase : std::uint8_t { Pairs, Quadruples, Done };

    bool finish(GranuleDecode::Outcome outcome);
    // Moves on to the next region that holds pairs; false when none is left.
    bool nextRegion();
    bool stepPair();
    bool stepQuadruple();

    Bytes mainData_;
    BitReader reader_{Bytes{}};
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    BigValueRegions regions_;
    std::array<const HuffmanLookup*, 3> pairTables_{}; // none for table 0: zeros in no bits
    const HuffmanLookup* quadruples_ = nullptr;
    std::size_t region_ = 0; // the next region to move on to
    const HuffmanLookup* table_ = nullptr;
    std::size_t regionEnd_ = 0; // the line the pairs of table_ end at
    Phase phase_ = Phase::Done;
    static constexpr std::size_t kQuadrupleLines = 4;
    GranuleDecode result_;
};

// Inline: a step is a few instructions, taken once per code word.
inline bool GranuleCursor::step() {
    switch (phase_) {
    case Phase::Pairs:
        return stepPair();
    case Phase::Quadruples:
        return stepQuadruple();
    case Phase::Done:
        break;
    }
    return false;
}

inline bool GranuleCursor::stepPair() {
    if (result_.lines >= regionEnd_ && !nextRegion()) {
        phase_ = Phase::Quadruples;
        return true;
    }
    const HuffmanLookup::Decoded word = table_->decode(reader_.peek32());
    if (word.length == 0) {
        return finish(GranuleDecode::Outcome::NoCodeWord);
    }
    reader_.skip(std::size_t{word.length} + word.followingBits);
    if (reader_.position() > end_) {
        return finish(GranuleDecode::Outcome::PastLength);
    }
    result_.lines += 2;
    return true;
}

inline bool GranuleCursor::stepQuadruple() {
    if (reader_.position() >= end_) {
        return finish(GranuleDecode::Outcome::Fits);
    }
    if (result_.lines + kQuadrupleLines > kGranuleLines) {
        return finish(GranuleDecode::Outcome::PastLines);
    }
    const HuffmanLookup::Decoded word = quadruples_->decode(reader_.peek32());
    if (word.length == 0) {
        return finish(GranuleDecode::Outcome::NoCodeWord);
    }
    const std::size_t before = reader_.position();
    reader_.skip(std::size_t{word.length} + word.followingBits);
    if (reader_.position() > end_) {
        // A last quadruple that reaches past part2_3_length is the one overrun decoders
        // tolerate: they read it, find they went past the end, drop it and go on with the
        // next granule, so the file plays as if the granule ended before it. Calling it a
        // fault would call damaged what every player plays.
        result_.droppedQuadruple = true;
        reader_ = BitReader(mainData_, before);
        return finish(GranuleDecode::Outcome::Fits);
    }
    result_.lines += kQuadrupleLines;
    return true;
}

// The whole of one granule and channel, as GranuleCursor reads it.
[[nodiscard]] GranuleDecode DecodeGranuleChannel(Bytes mainData, std::size_t startBit,
                                                 const FrameHeader& frame,
                                                 const Layer3SideInfo& info, std::size_t gr,
                                                 std::size_t ch);

} // namespace quaverly::exact
