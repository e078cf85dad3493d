/*
 * Compares the lookup tables of clsMP3time with values written out here, and checks the helper
 * that reads bytes four bits later. Neither has a getter, so the tests reach them through
 * clsMP3timeHeadAccess. The same comparison, ExpectExpectedTables, runs on a new object and on one
 * that has analysed several files, to show that lookups leave the tables alone.
 */
#include "Fixtures.h"
#include "HeadAccess.h"
#include "clsMP3time.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace quaverly {
namespace {

using Access = clsMP3timeHeadAccess;
using testing::Hex;
using testing::TempFolder;
using testing::WriteFileStartingWith;

// Bit rates in kbit/s as the MPEG standards list them, by bit-rate index (row) and by column
// from 7 down to 0, the way the columns are usually written out.
constexpr int kExpectedBitRates[16][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},             // 0: free format, never copied
    {32, 32, 32, 0, 32, 8, 8, 0},         // 1
    {64, 48, 40, 0, 48, 16, 16, 0},       // 2
    {96, 56, 48, 0, 56, 24, 24, 0},       // 3
    {128, 64, 56, 0, 64, 32, 32, 0},      // 4
    {160, 80, 64, 0, 80, 40, 40, 0},      // 5
    {192, 96, 80, 0, 96, 48, 48, 0},      // 6
    {224, 112, 96, 0, 112, 56, 56, 0},    // 7
    {256, 128, 112, 0, 128, 64, 64, 0},   // 8
    {288, 160, 128, 0, 144, 80, 80, 0},   // 9
    {320, 192, 160, 0, 160, 96, 96, 0},   // 10
    {352, 224, 192, 0, 176, 112, 112, 0}, // 11
    {384, 256, 224, 0, 192, 128, 128, 0}, // 12
    {416, 320, 256, 0, 224, 144, 144, 0}, // 13
    {448, 384, 320, 0, 256, 160, 160, 0}, // 14
    {0, 0, 0, 0, 0, 0, 0, 0},             // 15: bad, never copied
};

// Sampling frequencies in Hz by sampling-rate index (row) and version id 0 to 3.
constexpr int kExpectedFrequencies[8][4] = {
    {11025, 0, 22050, 44100}, // 0
    {12000, 0, 24000, 48000}, // 1
    {8000, 0, 16000, 32000},  // 2
    {99999, 0, 99999, 99999}, // 3: reserved
    {0, 0, 0, 0},             // 4 to 7: never filled
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
};

void ExpectExpectedTables(const clsMP3time& analyser) {
    const BitRateTableType& bitRates = Access::BitRateTable(analyser);
    for (unsigned row = 0; row < 16; ++row) {
        for (unsigned column = 0; column < 8; ++column) {
            // Columns are stored from 0 up but written above from 7 down. Row 9, column 5 is
            // element 5 + 8 * 9 = 77 and is compared with entry [9][2], the 128 kbit/s of MPEG-1
            // Layer III.
            EXPECT_EQ(bitRates[column + 8 * row], kExpectedBitRates[row][7 - column])
                << "bit-rate row " << row << ", column " << column;
        }
    }
    const FrequencyTableType& frequencies = Access::FrequencyTable(analyser);
    for (unsigned rate = 0; rate < 8; ++rate) {
        for (unsigned version = 0; version < 4; ++version) {
            // Four versions to each rate: rate index 1 with version id 3 is element 3 + 4 * 1 = 7,
            // which holds 48000 Hz.
            EXPECT_EQ(frequencies[version + 4 * rate], kExpectedFrequencies[rate][version])
                << "frequency rate index " << rate << ", version " << version;
        }
    }
    // Indexed by the sampling-rate index alone: 44100 and 22050 Hz are both index 0 and share
    // 38.5.
    const FramesPerSecondType& framesPerSecond = Access::FramesPerSecond(analyser);
    EXPECT_EQ(framesPerSecond[0], 38.5);
    EXPECT_EQ(framesPerSecond[1], 32.5);
    EXPECT_EQ(framesPerSecond[2], 27.8);
    EXPECT_EQ(framesPerSecond[3], 0.0);
}

TEST(RateTables, HoldTheStandardValuesCellByCell) {
    const clsMP3time analyser;
    ExpectExpectedTables(analyser);
}

TEST(RateTables, AreTheSameInEveryObject) {
    const clsMP3time first;
    const clsMP3time second;
    EXPECT_EQ(Access::BitRateTable(first), Access::BitRateTable(second));
    EXPECT_EQ(Access::FrequencyTable(first), Access::FrequencyTable(second));
    EXPECT_EQ(Access::FramesPerSecond(first), Access::FramesPerSecond(second));
}

TEST(RateTables, AreOnlyReadByAnalyses) {
    TempFolder folder;
    clsMP3time analyser;
    // Each of these leads through a different lookup: accepted, rejected, stopped at the size.
    for (const char* header : {"FF FB 90 64", "FF FB F0 00", "FF FB 9C 64", "FF EB 90 64",
                               "FF E3 40 C4", "FF FF 92 04"}) {
        const std::string file = folder / "a.mp3";
        // The file is overwritten on each pass but the analyser stays, so a stray write to a table
        // would still show at the end. F0 holds bit-rate index 15, 9C sampling-rate index 3 and EB
        // the reserved version.
        WriteFileStartingWith(file, header, 4000000);
        analyser.FileName(file);
        static_cast<void>(analyser.refresh());
    }
    ExpectExpectedTables(analyser);
}

struct ShiftCase {
    const char* name;
    const char* input;
    const char* expected;
};

void PrintTo(const ShiftCase& c, std::ostream* out) {
    *out << c.name;
}

class ShiftNibble : public ::testing::TestWithParam<ShiftCase> {};

// Each result byte joins the low half of one input byte to the high half of the next: 12 34 56
// gives 23 and 45. With two input bytes the last one stands in for the third, so 12 34 is read as
// 12 34 34 and gives 23 and 43.
TEST_P(ShiftNibble, ReadsTheBytesFourBitsLater) {
    const std::vector<std::uint8_t> input = Hex(GetParam().input);
    const std::vector<std::uint8_t> before = input;
    const auto shifted = Access::ShiftNibble(input);
    EXPECT_EQ(std::vector<std::uint8_t>(shifted.begin(), shifted.end()), Hex(GetParam().expected));
    EXPECT_EQ(input, before);
}

// A header that starts half a byte late can look like 0F FF B9; read four bits on, it becomes the
// usual FF FB.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ShiftNibble,
    ::testing::Values(ShiftCase{"LowNibbleFThenFF", "0F FF FB", "FF FF"},
                      ShiftCase{"ShiftedHeaderStart", "0F FF B9", "FF FB"},
                      ShiftCase{"DistinctNibbles", "12 34 56", "23 45"},
                      ShiftCase{"HighNibblesOnly", "F0 F0 F0", "0F 0F"},
                      ShiftCase{"TwoBytesRepeatTheLast", "12 34", "23 43"},
                      ShiftCase{"TwoBytesAtTheEndOfTheHead", "0F FF", "FF FF"}),
    [](const ::testing::TestParamInfo<ShiftCase>& info) { return info.param.name; });

} // namespace
} // namespace quaverly
