/*
 * Writes the same values with CompactJson and with Qt's compact writer and expects equal text.
 * Number covers doubles and whole numbers, Text covers escaping and malformed UTF-8, and Object
 * covers member order, nesting and repeated keys. QtCompact supplies the expected text for all but
 * the repeated key, so a difference means that the two writers disagree and not that a literal
 * here is out of date.
 */
#include "JsonText.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

// The records were written by Qt's QJsonDocument; scripts compare their lines byte for byte, so
// the writer is held to Qt's own output here.
namespace quaverly::cli {
namespace {

std::string QtCompact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

struct NumberCase {
    const char* name;
    double value;
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c) {
    return out << c.name;
}

class Number : public ::testing::TestWithParam<NumberCase> {};

TEST_P(Number, IsWrittenAsQtWritesIt) {
    const double value = GetParam().value;
    EXPECT_EQ(CompactJson(JsonObject{{"v", value}}), QtCompact({{QStringLiteral("v"), value}}));
}

// The values sit near the limits of a double: 9007199254740992 is 2^53, beyond which not every
// whole number can be held, and 9007199254740994 is the next double after it. JSON has no form for
// NaN or infinity, so these two check what is written in their place.
INSTANTIATE_TEST_SUITE_P(
    Doubles, Number,
    ::testing::Values(NumberCase{"Zero", 0.0}, NumberCase{"Whole", 249.0},
                      NumberCase{"Negative", -2.5}, NumberCase{"Third", 1.0 / 3.0},
                      NumberCase{"ShortFraction", 0.1}, NumberCase{"TimeOfADay", 249.0 / 86400},
                      NumberCase{"TenThousandth", 0.0001}, NumberCase{"HundredThousandth", 1e-5},
                      NumberCase{"TenThousand", 1e4}, NumberCase{"HundredThousand", 1e5},
                      NumberCase{"AMillionAndOne", 1000001.0}, NumberCase{"Huge", 1e21},
                      NumberCase{"NegativeZero", -0.0},
                      NumberCase{"LargestExactWhole", 9007199254740992.0},
                      NumberCase{"PastTheExactWholes", 9007199254740994.0},
                      NumberCase{"WholeOfTwentyDigits", 9223372036854775807.0},
                      NumberCase{"Tiny", 5e-324}, NumberCase{"Largest", 1.7976931348623157e308},
                      NumberCase{"NotANumber", std::numeric_limits<double>::quiet_NaN()},
                      NumberCase{"Infinite", std::numeric_limits<double>::infinity()}),
    [](const auto& info) { return std::string(info.param.name); });

// Every power of ten that a double holds, times a few mantissas: each side of every switch
// between the plain and the exponent form.
TEST(Number, OfEveryMagnitudeIsWrittenAsQtWritesIt) {
    // Exponents below -308 reach the subnormal doubles, which carry fewer digits. At 308 the
    // mantissas 2.25 and 9.875 overflow to infinity, while 1.0, 1.5 and 1.2345678901234567 stay
    // finite, so the top step tests both kinds.
    for (int exponent = -320; exponent <= 308; ++exponent) {
        for (const double mantissa : {1.0, 1.5, 2.25, 9.875, 1.2345678901234567}) {
            const double value = mantissa * std::pow(10.0, exponent);
            ASSERT_EQ(CompactJson(JsonObject{{"v", value}}),
                      QtCompact({{QStringLiteral("v"), value}}))
                << value;
        }
    }
}

TEST(Number, WholeIsWrittenInDigits) {
    // These limits need all 64 bits. Passed through a double, the largest would round up from
    // 9223372036854775807 to 9223372036854775808.
    const qint64 largest = std::numeric_limits<qint64>::max();
    const qint64 smallest = std::numeric_limits<qint64>::min();
    EXPECT_EQ(CompactJson(JsonObject{{"a", largest}, {"b", smallest}, {"c", 0}}),
              QtCompact({{QStringLiteral("a"), largest},
                         {QStringLiteral("b"), smallest},
                         {QStringLiteral("c"), 0}}));
}

struct TextCase {
    const char* name;
    std::string text;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c) {
    return out << c.name;
}

class Text : public ::testing::TestWithParam<TextCase> {};

TEST_P(Text, IsEscapedAsQtEscapesIt) {
    const std::string& text = GetParam().text;
    // The writer gets the raw bytes, while Qt gets them decoded by fromStdString, which puts
    // replacement characters where the UTF-8 is malformed. The writer must therefore make the same
    // replacements, in the same number.
    EXPECT_EQ(CompactJson(JsonObject{{"t", text}}),
              QtCompact({{QStringLiteral("t"), QString::fromStdString(text)}}));
}

// OtherControls gives its length, since a plain literal would end at the leading zero byte.
// CutSequence holds the first two of the three bytes of the euro sign, then a z that must survive.
// Surrogate encodes U+D800 and PastTheLast U+110000, neither of which is valid in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Texts, Text,
    ::testing::Values(TextCase{"Plain", "a b"}, TextCase{"Empty", ""},
                      TextCase{"QuoteAndBackslash", "a\"b\\c"},
                      TextCase{"NamedControls", "\b\f\n\r\t"},
                      TextCase{"OtherControls", std::string("\x00\x01\x1f", 3)},
                      TextCase{"Delete", "\x7f"}, TextCase{"Slash", "a/b"},
                      TextCase{"TwoBytes", "caf\u00e9"}, TextCase{"ThreeBytes", "\u20ac"},
                      TextCase{"FourBytes", "\U0001F3B5"}, TextCase{"LoneContinuation", "a\x80z"},
                      TextCase{"CutSequence", "a\xe2\x82z"}, TextCase{"Overlong", "\xc0\xaf"},
                      TextCase{"Surrogate", "\xed\xa0\x80"},
                      TextCase{"PastTheLast", "\xf4\x90\x80\x80"}, TextCase{"Latin1", "\xe9t\xe9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Object, KeepsItsMembersInKeyOrderAndNestsAsQtDoes) {
    const JsonObject ours{
        {"refresh", true},
        {"BitRate", 128},
        {"exact", JsonObject{{"problems", JsonArray{JsonObject{{"code", "truncated"}}, 2}},
                             {"gapless", JsonObject{}}}},
        {"Copyright", false},
        {"none", JsonValue()},
    };
    const QJsonObject theirs{
        {QStringLiteral("refresh"), true},
        {QStringLiteral("BitRate"), 128},
        {QStringLiteral("exact"),
         QJsonObject{
             {QStringLiteral("problems"),
              QJsonArray{QJsonObject{{QStringLiteral("code"), QStringLiteral("truncated")}}, 2}},
             {QStringLiteral("gapless"), QJsonObject{}}}},
        {QStringLiteral("Copyright"), false},
        {QStringLiteral("none"), QJsonValue()},
    };
    EXPECT_EQ(CompactJson(ours), QtCompact(theirs));
}

TEST(Object, TakesTheLastValueOfAKeyInsertedTwice) {
    JsonObject object{{"a", 1}};
    // The new value also has another type, so the old one must be replaced whole.
    object.insert("a", "two");
    EXPECT_EQ(CompactJson(object), R"({"a":"two"})");
}

} // namespace
} // namespace quaverly::cli
