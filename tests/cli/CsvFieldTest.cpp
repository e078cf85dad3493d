/*
 * Checks how CsvTable writes text into CSV, first one field at a time and then as whole rows built
 * from a JSON record. The field cases cover quoting alone. The row cases cover the guard against
 * spreadsheet formulas, which comes before quoting: the apostrophe of "=a,b" ends up inside the
 * quotes.
 */
#include "CsvTable.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace quaverly::cli {
namespace {

struct FieldCase {
    const char* name;
    std::string text;
    std::string field;
};

std::ostream& operator<<(std::ostream& out, const FieldCase& c) {
    return out << c.name;
}

class Field : public ::testing::TestWithParam<FieldCase> {};

TEST_P(Field, IsQuotedOnlyWhenItMustBe) {
    EXPECT_EQ(CsvField(GetParam().text), GetParam().field);
}

// A quote inside a field is doubled and the field then wrapped, so a"b becomes "a""b". A semicolon
// does not separate fields here and needs no quotes.
INSTANTIATE_TEST_SUITE_P(Texts, Field,
                         ::testing::Values(FieldCase{"Plain", "a b", "a b"},
                                           FieldCase{"Empty", "", ""},
                                           FieldCase{"Comma", "a,b", "\"a,b\""},
                                           FieldCase{"Quote", "a\"b", "\"a\"\"b\""},
                                           FieldCase{"LineFeed", "a\nb", "\"a\nb\""},
                                           FieldCase{"CarriageReturn", "a\rb", "\"a\rb\""},
                                           FieldCase{"Semicolon", "a;b", "a;b"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CellCase {
    const char* name;
    std::string fileName; // the record's FileName, a shown name
    // Without the line feed that ends the row. FileNameBytes is the unchanged name in hex, or
    // empty where no apostrophe was added.
    std::string row;      // FileName,FileNameBytes,text
};

std::ostream& operator<<(std::ostream& out, const CellCase& c) {
    return out << c.name;
}

class Cell : public ::testing::TestWithParam<CellCase> {};

// A spreadsheet runs a cell that starts like a formula: the cell is made text, and the name's
// bytes come with it.
TEST_P(Cell, ThatLooksLikeAFormulaIsMadeInert) {
    // The record has no FileNameBytes: CsvRow must supply it, as 3d312b31 for "=1+1". The same
    // text under a second key shows that the guard is not limited to the file name.
    const JsonObject record{
        {"FileName", GetParam().fileName},
        {"text", GetParam().fileName},
    };
    EXPECT_EQ(CsvRow(record, {"FileName", "FileNameBytes", "text"}), GetParam().row + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Names, Cell,
    ::testing::Values(CellCase{"Equals", "=1+1", "'=1+1,3d312b31,'=1+1"},
                      CellCase{"Plus", "+1", "'+1,2b31,'+1"},
                      CellCase{"Minus", "-1", "'-1,2d31,'-1"}, CellCase{"At", "@a", "'@a,4061,'@a"},
                      CellCase{"Tab", "\ta", "'\ta,0961,'\ta"},
                      CellCase{"FormulaCharacterInside", "a=1", "a=1,,a=1"},
                      CellCase{"QuoteStaysFirst", "'a", "'a,,'a"},
                      CellCase{"InertAndQuoted", "=a,b", "\"'=a,b\",3d612c62,\"'=a,b\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The text "-1" gets an apostrophe, but a JSON number that starts with a minus must stay a number
// for the spreadsheet.
TEST(Cell, OfANumberIsLeftAsItIs) {
    const JsonObject record{{"n", -3}};
    EXPECT_EQ(CsvRow(record, {"n"}), "-3\n");
}

} // namespace
} // namespace quaverly::cli
