/*
 * Sets up and steers the cursor over one granule's code words, while the steps themselves are
 * inline in the header. The constructor places the reader behind the scale factors and picks the
 * tables, nextRegion hands stepPair its table and end line, and finish closes the result and makes
 * every later step return false.
 */
#include "Layer3Huffman.h"

#include "Layer3ScaleFactors.h"

#include <algorithm>

namespace quaverly::exact {
namespace {

using Outcome = GranuleDecode::Outcome;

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
    // Scale factors of 60 bits in a part2_3_length of 50 end the granule before a code word is
    // read.
    if (reader_.position() > end_) {
        finish(Outcome::PastLength);
    }
}

// Takes the bit count from the reader as it stands, so a dropped word must be undone before the
// call.
bool GranuleCursor::finish(Outcome outcome) {
    result_.outcome = outcome;
    result_.bits = reader_.position() - start_;
    phase_ = Phase::Done;
    return false;
}

bool GranuleCursor::nextRegion() {
    // A region of table 0 codes its zeros in no bits.
    for (; region_ < regions_.end.size(); ++region_) {
        if (pairTables_[region_] == nullptr) {
            result_.lines = std::max(result_.lines, regions_.end[region_]);
        } else if (result_.lines < regions_.end[region_]) {
            table_ = pairTables_[region_];
            // Moves past the region as it is entered, so the next call starts at the one after.
            regionEnd_ = regions_.end[region_++];
            return true;
        }
    }
    return false;
}

GranuleDecode DecodeGranuleChannel(Bytes mainData, std::size_t startBit, const FrameHeader& frame,
                                   const Layer3SideInfo& info, std::size_t gr, std::size_t ch) {
    GranuleCursor cursor(mainData, startBit, frame, info, gr, ch);
    while (cursor.step()) {
    }
    return cursor.result();
}

} // namespace quaverly::exact
