#include "Layer3Huffman.h"

#include "Layer3ScaleFactors.h"

#include <algorithm>

namespace quaverly::exact {
namespace {

using Outcome = GranuleDecode::Outcome;
constexpr std::size_t kQuadrupleLines = 4;

} // namespace

GranuleCursor::GranuleCursor(Bytes mainData, std::size_t startBit, const FrameHeader& frame,
                             const Layer3SideInfo& info, std::size_t gr, std::size_t ch)
    : mainData_(mainData), reader_(mainData, startBit + ScaleFactorBits(frame, info, gr, ch)),
      start_(startBit), end_(startBit + info.granule[gr][ch].part23Length), phase_(Phase::Pairs) {
    const GranuleChannel& coded = info.granule[gr][ch];
    regions_ = RegionsOf(frame, coded);
    for (std::size_t region = 0; region < pairTables_.size(); ++region) {
        const std::size_t table = coded.tableSelect[region];
        pairTables_[region] = table == 0 ? nullptr : &PairLookup(table);
    }
    quadruples_ = &QuadrupleLookup(coded.count1TableB);
    if (reader_.position() > end_) {
        finish(Outcome::PastLength);
    }
}

bool GranuleCursor::finish(Outcome outcome) {
    result_.outcome = outcome;
    result_.bits = reader_.position() - start_;
    phase_ = Phase::Done;
    return false;
}

bool GranuleCursor::step() {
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

bool GranuleCursor::nextRegion() {
    // A region of table 0 codes its zeros in no bits.
    for (; region_ < regions_.end.size(); ++region_) {
        if (pairTables_[region_] == nullptr) {
            result_.lines = std::max(result_.lines, regions_.end[region_]);
        } else if (result_.lines < regions_.end[region_]) {
            table_ = pairTables_[region_];
            regionEnd_ = regions_.end[region_++];
            return true;
        }
    }
    return false;
}

bool GranuleCursor::stepPair() {
    if (result_.lines >= regionEnd_ && !nextRegion()) {
        phase_ = Phase::Quadruples;
        return true;
    }
    const HuffmanLookup::Decoded word = table_->decode(reader_.peek32());
    if (word.length == 0) {
        return finish(Outcome::NoCodeWord);
    }
    reader_.skip(std::size_t{word.length} + word.followingBits);
    if (reader_.position() > end_) {
        return finish(Outcome::PastLength);
    }
    result_.lines += 2;
    return true;
}

bool GranuleCursor::stepQuadruple() {
    if (reader_.position() >= end_) {
        return finish(Outcome::Fits);
    }
    if (result_.lines + kQuadrupleLines > kGranuleLines) {
        return finish(Outcome::PastLines);
    }
    const HuffmanLookup::Decoded word = quadruples_->decode(reader_.peek32());
    if (word.length == 0) {
        return finish(Outcome::NoCodeWord);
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
        return finish(Outcome::Fits);
    }
    result_.lines += kQuadrupleLines;
    return true;
}

GranuleDecode DecodeGranuleChannel(Bytes mainData, std::size_t startBit, const FrameHeader& frame,
                                   const Layer3SideInfo& info, std::size_t gr, std::size_t ch) {
    GranuleCursor cursor(mainData, startBit, frame, info, gr, ch);
    while (cursor.step()) {
    }
    return cursor.result();
}

} // namespace quaverly::exact
