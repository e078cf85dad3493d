#include "Layer3Huffman.h"

#include "BitReader.h"
#include "HuffmanLookup.h"
#include "HuffmanTables.h"
#include "Layer3Bands.h"
#include "Layer3ScaleFactors.h"

#include <algorithm>
#include <bit>

namespace quaverly::exact {
namespace {

using Outcome = GranuleDecode::Outcome;
constexpr std::size_t kQuadrupleLines = 4;

} // namespace

GranuleDecode DecodeGranuleChannel(Bytes mainData, std::size_t startBit, const FrameHeader& frame,
                                   const Layer3SideInfo& info, std::size_t gr, std::size_t ch) {
    const GranuleChannel& coded = info.granule[gr][ch];
    const std::size_t end = startBit + coded.part23Length;
    BitReader reader(mainData, startBit + ScaleFactorBits(frame, info, gr, ch));
    GranuleDecode result;
    const auto finish = [&](Outcome outcome) {
        result.outcome = outcome;
        result.bits = reader.position() - startBit;
        return result;
    };
    if (reader.position() > end) {
        return finish(Outcome::PastLength);
    }

    const BigValueRegions regions = RegionsOf(frame, coded);
    for (std::size_t region = 0; region < regions.end.size(); ++region) {
        const std::size_t table = coded.tableSelect[region];
        if (table == 0) { // codes zeros in no bits
            result.lines = std::max(result.lines, regions.end[region]);
            continue;
        }
        const HuffmanLookup& lookup = PairLookup(table);
        for (; result.lines < regions.end[region]; result.lines += 2) {
            const HuffmanLookup::Decoded word = lookup.decode(reader.peek32());
            if (word.length == 0) {
                return finish(Outcome::NoCodeWord);
            }
            reader.skip(std::size_t{word.length} + word.followingBits);
            if (reader.position() > end) {
                return finish(Outcome::PastLength);
            }
        }
    }

    const HuffmanLookup& quadruples = QuadrupleLookup(coded.count1TableB);
    while (reader.position() < end) {
        if (result.lines + kQuadrupleLines > kGranuleLines) {
            return finish(Outcome::PastLines);
        }
        const HuffmanLookup::Decoded word = quadruples.decode(reader.peek32());
        if (word.length == 0) {
            return finish(Outcome::NoCodeWord);
        }
        const std::size_t before = reader.position();
        reader.skip(std::size_t{word.length} + word.followingBits);
        if (reader.position() > end) {
            // A last quadruple that reaches past part2_3_length is the one overrun decoders
            // tolerate: they read it, find they went past the end, drop it and go on with the
            // next granule, so the file plays as if the granule ended before it. Calling it a
            // fault would call damaged what every player plays.
            result.droppedQuadruple = true;
            reader = BitReader(mainData, before);
            return finish(Outcome::Fits);
        }
        result.lines += kQuadrupleLines;
    }
    return finish(Outcome::Fits);
}

} // namespace quaverly::exact
