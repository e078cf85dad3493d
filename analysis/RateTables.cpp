/*
 * Turns literal text rows into the lookup arrays that clsMP3time indexes with raw header bits.
 * Each builder joins its rows, splits them at the commas and files every piece it uses under a
 * cell computed from version, layer and index. Cells without a source value stay zero.
 */
#include "RateTables.h"

#include "Rounding.h"
#include "TextSplit.h"

#include <string>
#include <vector>

namespace quaverly {
namespace {

// One row per bit-rate index. Left to right: MPEG-1 Layer I, II, III, then MPEG-2/2.5
// Layer I, II, III. The "999" rows (indices 0 and 15) are never copied.
constexpr const char* kBitRateRows[] = {
    "999,999,999,999,999,999,", // 0: free format
    "032,032,032,032,008,008,", // 1
    "064,048,040,048,016,016,", // 2
    "096,056,048,056,024,024,", // 3
    "128,064,056,064,032,032,", // 4
    "160,080,064,080,040,040,", // 5
    "192,096,080,096,048,048,", // 6
    "224,112,096,112,056,056,", // 7
    "256,128,112,128,064,064,", // 8
    "288,160,128,144,080,080,", // 9
    "320,192,160,160,096,096,", // 10
    "352,224,192,176,112,112,", // 11
    "384,256,224,192,128,128,", // 12
    "416,320,256,224,144,144,", // 13
    "448,384,320,256,160,160,", // 14
    "999,999,999,999,999,999,", // 15: bad
};

// One row per sampling-rate index. Left to right: MPEG-1, MPEG-2, MPEG-2.5.
constexpr const char* kFrequencyRows[] = {
    "44100,22050,11025,", // 0
    "48000,24000,12000,", // 1
    "32000,16000,08000,", // 2
    "99999,99999,99999,", // 3: reserved
};

// Each row must end in a comma, or its last number would fuse with the next row's first and shift
// every later piece.
template <std::size_t N> std::vector<std::string> JoinAndSplit(const char* const (&rows)[N]) {
    std::string joined;
    for (const char* row : rows) {
        joined += row;
    }
    return SplitText(joined, ",");
}

double ReadWhole(const std::string& piece) {
    return RoundHalfEven(ReadNumber(piece));
}

} // namespace

BitRateTableType BuildBitRateTable() {
    const std::vector<std::string> pieces = JoinAndSplit(kBitRateRows);
    BitRateTableType table{};
    // Rows 0 and 15 and the columns of layer code 0 stay zero, which TestCandidate rejects.
    for (unsigned row = 1; row <= 14; ++row) {
        for (unsigned k = 0; k < 3; ++k) {
            table[BitRateCell(7 - k, row)] =
                static_cast<std::int16_t>(ReadWhole(pieces[6 * row + k]));
        }
        for (unsigned k = 0; k < 3; ++k) {
            table[BitRateCell(3 - k, row)] =
                static_cast<std::int16_t>(ReadWhole(pieces[6 * row + 3 + k]));
        }
    }
    return table;
}

FrequencyTableType BuildFrequencyTable() {
    const std::vector<std::string> pieces = JoinAndSplit(kFrequencyRows);
    FrequencyTableType table{};
    for (unsigned rate = 0; rate < 4; ++rate) {
        // Version id 1 gets no value and reads 0.
        table[FrequencyCell(3, rate)] = SaturateToInt32(ReadWhole(pieces[3 * rate]));
        table[FrequencyCell(2, rate)] = SaturateToInt32(ReadWhole(pieces[3 * rate + 1]));
        table[FrequencyCell(0, rate)] = SaturateToInt32(ReadWhole(pieces[3 * rate + 2]));
    }
    return table;
}

FramesPerSecondType BuildFramesPerSecond() {
    // DecodeHeader returns or is not reached before dividing by the 0.0 of index 3.
    return {38.5, 32.5, 27.8, 0.0};
}

} // namespace quaverly
