#include "ShownName.h"

#include <gtest/gtest.h>
#include <string>

namespace quaverly {
namespace {

// The input is a std::string, not a C string, because a name in the table may hold a zero byte.
struct ShownNameCase {
    const char* name;
    std::string nativeName;
    std::string shown;
};

class ShownNameTest : public testing::TestWithParam<ShownNameCase> {};

TEST_P(ShownNameTest, WritesOutWhatCannotBeShown) {
    EXPECT_EQ(ShownName(GetParam().nativeName), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShownNameTest,
    testing::Values(
        ShownNameCase{"Plain", "Track 01.mp3", "Track 01.mp3"}, ShownNameCase{"Empty", "", ""},
        ShownNameCase{"ValidUtf8OfEveryLength", "caf\xC3\xA9 \xE2\x99\xAA \xF0\x9F\x8E\xB5.mp3",
                      "caf\xC3\xA9 \xE2\x99\xAA \xF0\x9F\x8E\xB5.mp3"},
        ShownNameCase{"Latin1Byte", "caf\xE9.mp3", "caf\\xE9.mp3"},
        ShownNameCase{"TwoInvalidOrders", "\xFF\xFE", "\\xFF\\xFE"},
        ShownNameCase{"OtherInvalidOrder", "\xFE\xFF", "\\xFE\\xFF"},
        ShownNameCase{"TerminalEscape", "clear\x1B[2J\x1B[H.mp3", "clear\\x1B[2J\\x1B[H.mp3"},
        ShownNameCase{"OscTitleWithBell", "\x1B]0;owned\x07.mp3", "\\x1B]0;owned\\x07.mp3"},
        ShownNameCase{"NewlineAndTab", "a\nb\tc", "a\\x0Ab\\x09c"},
        ShownNameCase{"Delete", std::string("a\x7F", 2), "a\\x7F"},
        ShownNameCase{"C1Control",
                      "a\xC2\x9B"
                      "b",
                      "a\\u009Bb"},
        ShownNameCase{"NoBreakSpaceIsNotControl",
                      "a\xC2\xA0"
                      "b",
                      "a\xC2\xA0"
                      "b"},
        ShownNameCase{"NulByte", std::string("a\0b", 3), "a\\x00b"},
        ShownNameCase{"OverlongSlash", "\xC0\xAF", "\\xC0\\xAF"},
        ShownNameCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        ShownNameCase{"BeyondUnicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        // F8 to FF lead no sequence: read as one, FB BF BF BF would be U+FFFFF.
        ShownNameCase{"LeadByteF8", "\xF8\x88\x80\x80", "\\xF8\\x88\\x80\\x80"},
        ShownNameCase{"LeadByteFB", "\xFB\xBF\xBF\xBF", "\\xFB\\xBF\\xBF\\xBF"},
        ShownNameCase{"LeadByteFF", "\xFF\xBF\xBF\xBF", "\\xFF\\xBF\\xBF\\xBF"},
        ShownNameCase{"CutSequenceAtEnd", "ab\xE2\x99", "ab\\xE2\\x99"},
        ShownNameCase{"CutSequenceThenAscii", "\xE2\x99x", "\\xE2\\x99x"},
        // The boundaries of each range that is written out, and the characters just outside.
        ShownNameCase{"LastC0Control", "a\x1F", "a\\x1F"},
        ShownNameCase{"SpaceIsNotControl", "a b", "a b"},
        ShownNameCase{"TildeIsNotControl", "a~", "a~"},
        ShownNameCase{"FirstC1Control", "a\xC2\x80", "a\\u0080"},
        ShownNameCase{"NextLineControl", "a\xC2\x85", "a\\u0085"},
        ShownNameCase{"LastC1Control", "a\xC2\x9F", "a\\u009F"},
        ShownNameCase{"LeftToRightMark", "a\xE2\x80\x8E", "a\\u200E"},
        ShownNameCase{"RightToLeftMark", "a\xE2\x80\x8F", "a\\u200F"},
        ShownNameCase{"ZeroWidthJoiner", "a\xE2\x80\x8D", "a\\u200D"},
        ShownNameCase{"FirstEmbedding", "a\xE2\x80\xAA", "a\\u202A"},
        ShownNameCase{"RightToLeftOverride", "bidi\xE2\x80\xAEgpj.mp3", "bidi\\u202Egpj.mp3"},
        ShownNameCase{"NarrowNoBreakSpaceStays", "a\xE2\x80\xAF", "a\xE2\x80\xAF"},
        ShownNameCase{"FirstIsolate", "a\xE2\x81\xA6", "a\\u2066"},
        ShownNameCase{"PopIsolate", "a\xE2\x81\xA9", "a\\u2069"},
        ShownNameCase{"InvisibleTimes", "a\xE2\x81\xA2", "a\\u2062"},
        // Every format character and separator that could make two names show alike or break
        // a line, at the edges of their ranges, and the characters just outside them.
        ShownNameCase{"SoftHyphen", "a\xC2\xAD", "a\\u00AD"},
        ShownNameCase{"ArabicLetterMark", "a\xD8\x9C", "a\\u061C"},
        ShownNameCase{"ZeroWidthSpace", "a\xE2\x80\x8B", "a\\u200B"},
        ShownNameCase{"HyphenStays", "a\xE2\x80\x90", "a\xE2\x80\x90"},
        ShownNameCase{"LineSeparator", "a\xE2\x80\xA8", "a\\u2028"},
        ShownNameCase{"ParagraphSeparator", "a\xE2\x80\xA9", "a\\u2029"},
        ShownNameCase{"WordJoiner", "a\xE2\x81\xA0", "a\\u2060"},
        ShownNameCase{"LastDeprecatedFormat", "a\xE2\x81\xAF", "a\\u206F"},
        ShownNameCase{"SuperscriptZeroStays", "a\xE2\x81\xB0", "a\xE2\x81\xB0"},
        ShownNameCase{"ByteOrderMark",
                      "\xEF\xBB\xBF"
                      "a",
                      "\\uFEFF"
                      "a"},
        ShownNameCase{"MusicalBeginBeam", "a\xF0\x9D\x85\xB3", "a\\U0001D173"},
        ShownNameCase{"TagLetterA", "a\xF3\xA0\x81\x81", "a\\U000E0041"},
        ShownNameCase{"EmojiStays", "a\xF0\x9F\x8E\xB5", "a\xF0\x9F\x8E\xB5"}),
    [](const testing::TestParamInfo<ShownNameCase>& info) { return info.param.name; });

// A backslash on POSIX is part of a name and always written twice; on Windows, whose names cannot
// hold one, it is the separator and written once, unless what follows would read as an escape.
struct BackslashCase {
    const char* name;
    std::string nativeName;
    std::string shownOnPosix;
    std::string shownOnWindows;
};

class BackslashTest : public testing::TestWithParam<BackslashCase> {};

TEST_P(BackslashTest, ShowsNoNameLikeAnother) {
#ifdef _WIN32
    EXPECT_EQ(ShownName(GetParam().nativeName), GetParam().shownOnWindows);
#else
    EXPECT_EQ(ShownName(GetParam().nativeName), GetParam().shownOnPosix);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Names, BackslashTest,
    testing::Values(
        BackslashCase{"Backslash", "a\\b", "a\\\\b", "a\\b"},
        BackslashCase{"WindowsPath", "C:\\Music\\caf\xC3\xA9\\", "C:\\\\Music\\\\caf\xC3\xA9\\\\",
                      "C:\\Music\\caf\xC3\xA9\\"},
        // The four characters of an escape show unlike the byte they name.
        BackslashCase{"BeforeEscapeText", "\\x1B", "\\\\x1B", "\\\\x1B"},
        BackslashCase{"BeforeUAndFourHexDigits", "C:\\uBEEF", "C:\\\\uBEEF", "C:\\\\uBEEF"},
        BackslashCase{"BeforeXAndTwoHexDigits", "C:\\xA9", "C:\\\\xA9", "C:\\\\xA9"},
        // Text that only starts like an escape keeps a lone separator.
        BackslashCase{"BeforeUAndText", "C:\\users", "C:\\\\users", "C:\\users"},
        BackslashCase{"BeforeCapitalUAndEightHexDigits", "C:\\U0001D173", "C:\\\\U0001D173",
                      "C:\\\\U0001D173"},
        BackslashCase{"BeforeCapitalUAndText", "C:\\Users", "C:\\\\Users", "C:\\Users"},
        BackslashCase{"BeforeXAndOneHexDigit", "C:\\xA.mp3", "C:\\\\xA.mp3", "C:\\xA.mp3"},
        // A separator before an escaped byte shows unlike one before the escape's text.
        BackslashCase{"BeforeEscapedByte", "a\\\x1B", "a\\\\\\x1B", "a\\\\\\x1B"},
        BackslashCase{"BeforeInvalidByte", "a\\\xE9", "a\\\\\\xE9", "a\\\\\\xE9"},
        BackslashCase{"TwoInARow", "a\\\\b", "a\\\\\\\\b", "a\\\\\\b"}),
    [](const testing::TestParamInfo<BackslashCase>& info) { return info.param.name; });

} // namespace
} // namespace quaverly
