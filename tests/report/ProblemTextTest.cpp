/*
 * Checks the sentences that ProblemText makes from a Problem, for two problem codes whose wording
 * depends on the data. Each table fills the fields its code needs, and the whole sentence is
 * compared, so a change of wording has to be made here too. The expected and found fields change
 * meaning with the code: a claimed and an actual count in one, a declared and an occupied size in
 * the other.
 */
#include "ProblemText.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>

namespace quaverly {
namespace {

// A count-mismatch reads after what disagrees: a tag frame's count, or the LAME tag's delay and
// padding, which are no count of frames.
struct CountMismatchCase {
    const char* name;
    // Views are enough here because the cases pass string literals, which live as long as the
    // program.
    std::string_view what;
    std::string_view unit;
    std::string expected;
};

void PrintTo(const CountMismatchCase& c, std::ostream* out) {
    *out << c.name;
}

class CountMismatchText : public ::testing::TestWithParam<CountMismatchCase> {};

TEST_P(CountMismatchText, SaysWhatDisagreesWithTheAudio) {
    Problem problem;
    problem.code = ProblemCode::CountMismatch;
    problem.what = GetParam().what;
    problem.unit = GetParam().unit;
    // Both numbers are the same in every case, so only the source and the unit can change the
    // sentence.
    problem.expected = 8190;
    problem.found = 3456;
    EXPECT_EQ(ProblemText(problem), GetParam().expected);
}

// Xing and Info share one sentence with the unit filled in. LAME gets its own, which says that
// 8190 samples are more than the audio's 3456.
INSTANTIATE_TEST_SUITE_P(
    Units, CountMismatchText,
    ::testing::Values(CountMismatchCase{"FramesOfAXingFrame", "Xing", "frames",
                                        "the Xing frame gives 8190 frames, the audio has 3456"},
                      CountMismatchCase{"BytesOfAnInfoFrame", "Info", "bytes",
                                        "the Info frame gives 8190 bytes, the audio has 3456"},
                      CountMismatchCase{
                          "DelayAndPaddingOfALameTag", "LAME", "samples",
                          "the LAME tag's encoder delay and padding make 8190 samples, more than "
                          "the audio's 3456"}),
    [](const auto& info) { return std::string(info.param.name); });

// A tag whose declared size disagrees with what it takes says which way it is wrong.
struct TagSizeCase {
    const char* name;
    std::int64_t declared;
    std::int64_t takes;
    std::string expected;
};

void PrintTo(const TagSizeCase& c, std::ostream* out) {
    *out << c.name;
}

class TagSizeWrongText : public ::testing::TestWithParam<TagSizeCase> {};

TEST_P(TagSizeWrongText, SaysWhichWayTheSizeIsWrong) {
    Problem problem;
    problem.code = ProblemCode::TagSizeWrong;
    problem.what = "ID3v2";
    // The declared size goes into expected and the size really taken into found; swapped, the two
    // directions would trade places. 110 against 160 reads as too small, 510 against 110 as too
    // big.
    problem.expected = GetParam().declared;
    problem.found = GetParam().takes;
    EXPECT_EQ(ProblemText(problem), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TagSizeWrongText,
    ::testing::Values(
        TagSizeCase{"DeclaredLessThanItTakes", 110, 160,
                    "the ID3v2 tag at byte 0 (0x0) declares 110 bytes but takes 160 (too small)"},
        TagSizeCase{"DeclaredMoreThanItTakes", 510, 110,
                    "the ID3v2 tag at byte 0 (0x0) declares 510 bytes but takes 110 (too big)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly
