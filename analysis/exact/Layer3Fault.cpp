/*
 * Gives each Layer III fault a fixed English phrase through one switch; the phrases are string
 * literals, so the returned views stay valid for the whole run.
 */
#include "Layer3Fault.h"

namespace quaverly::exact {

std::string_view Layer3FaultText(Layer3Fault fault) {
    switch (fault) {
    case Layer3Fault::None:
        return "no fault";
    case Layer3Fault::CutAtStart:
        return "the main data of the first frames begins before the stream";
    case Layer3Fault::ReservoirOverlap:
        return "the main data overlaps the previous frame's";
    case Layer3Fault::MainDataOverflow:
        return "the main data runs past the bytes before the next frame";
    case Layer3Fault::BigValues:
        return "big_values above 288";
    case Layer3Fault::BlockTypeZero:
        return "window switching with block type 0";
    case Layer3Fault::RegionCount:
        return "region counts beyond the 22 long bands";
    case Layer3Fault::UnusedTable:
        return "Huffman table 4 or 14, which do not exist";
    case Layer3Fault::ScaleFactorBits:
        return "scale factors longer than part2_3_length";
    case Layer3Fault::Huffman:
        return "Huffman code words that do not fit part2_3_length";
    }
    // Only a value outside the enumeration gets here, and it reads like None. Without a default
    // case above, a compiler can warn of an enumerator that has no phrase.
    return "no fault";
}

} // namespace quaverly::exact
