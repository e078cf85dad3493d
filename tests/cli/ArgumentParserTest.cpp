/*
 * Feeds a table of argument lists to ArgumentParser, one list per test, and compares what the
 * parser reports afterwards. A row expects either an exact error text or a successful parse with
 * given options, a given value for jobs and given paths. Each row gets a new parser built from the
 * same declarations, so no state passes from one row to the next. The order in the test matters:
 * the verdict and the error text are compared first, and the rest is asked for only after a
 * successful parse.
 */
#include "ArgumentParser.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly::cli {
namespace {

// A few options of each kind: plain, taking a value, and with a one-letter name.
std::vector<OptionDeclaration> Declarations() {
    // The middle field decides whether an option takes a value: it is filled for jobs alone, which
    // is why "--jobs" without one is a mistake and "--json=1" is one too.
    return {
        {{"json"}, "", "plain"},
        {{"csv"}, "", "plain"},
        {{"j", "jobs"}, "N", "with a value"},
        {{"h", "help"}, "", "one letter too"},
        {{"v", "version"}, "", "one letter too"},
    };
}

struct ParseCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string error; // empty: the arguments parse
    // Long names in the order the test asks for them, not the order given: "-hj 8" expects jobs
    // before help.
    std::vector<std::string> set;
    // An empty string and nullopt differ: "--jobs=" gives the first, no --jobs at all the second.
    std::optional<std::string> jobs;
    std::vector<std::string> paths;
};

// GoogleTest finds this by the type's namespace and prints the row's name for a failing case
// instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
    return out << c.name;
}

class Parse : public ::testing::TestWithParam<ParseCase> {};

// Scripts have called the command with every one of these forms: each must still mean what it
// meant, and each mistake get the same words.
TEST_P(Parse, ReadsTheArgumentsAsTheyWereAlwaysRead) {
    const ParseCase& row = GetParam();
    ArgumentParser parser(Declarations());
    const bool parsed = parser.parse(row.arguments);
    EXPECT_EQ(parsed, row.error.empty());
    EXPECT_EQ(parser.errorText(), row.error);
    // The options, value and paths of a row that expects an error are placeholders and are not
    // compared.
    if (!parsed) {
        return;
    }
    std::vector<std::string> set;
    // Asks by long name however the option was given, so "-j8" must show up as jobs.
    for (const char* option : {"json", "csv", "jobs", "help", "version"}) {
        if (parser.isSet(option)) {
            set.emplace_back(option);
        }
    }
    EXPECT_EQ(set, row.set);
    EXPECT_EQ(parser.value("jobs"), row.jobs);
    EXPECT_EQ(parser.positional(), row.paths);
}

// The names become parts of test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    ArgumentParser, Parse,
    ::testing::Values(
        ParseCase{"LongOption", {"--json", "a"}, "", {"json"}, std::nullopt, {"a"}},
        ParseCase{"ValueAfterEquals", {"--jobs=4"}, "", {"jobs"}, "4", {}},
        ParseCase{"EmptyValueAfterEquals", {"--jobs="}, "", {"jobs"}, "", {}},
        ParseCase{"ValueInTheNextArgument", {"--jobs", "4", "a"}, "", {"jobs"}, "4", {"a"}},
        ParseCase{
            "NextArgumentTakenWhateverItIs", {"--jobs", "--json"}, "", {"jobs"}, "--json", {}},
        ParseCase{"LastValueCounts", {"--jobs=1", "-j", "2"}, "", {"jobs"}, "2", {}},
        ParseCase{"ShortOptionsTogether", {"-hv"}, "", {"help", "version"}, std::nullopt, {}},
        ParseCase{"ShortValueAttached", {"-j8"}, "", {"jobs"}, "8", {}},
        ParseCase{"ShortValueAfterEquals", {"-j=8"}, "", {"jobs"}, "8", {}},
        ParseCase{"ShortValueInTheNextArgument", {"-hj", "8"}, "", {"jobs", "help"}, "8", {}},
        ParseCase{"LoneDashIsAPath", {"-"}, "", {}, std::nullopt, {"-"}},
        ParseCase{"DoubleDashEndsTheOptions",
                  {"--", "--json", "-h"},
                  "",
                  {},
                  std::nullopt,
                  {"--json", "-h"}},
        ParseCase{"OptionsAfterPaths", {"a", "--csv", "b"}, "", {"csv"}, std::nullopt, {"a", "b"}},
        ParseCase{"BytesStayAsTheyAre",
                  {"\xff\xfe.mp3", "caf\xc3\xa9"},
                  "",
                  {},
                  std::nullopt,
                  {"\xff\xfe.mp3", "caf\xc3\xa9"}},
        ParseCase{"UnknownLongOption", {"--bogus"}, "Unknown option 'bogus'.", {}, {}, {}},
        ParseCase{"UnknownShortOptions", {"-xy"}, "Unknown options: x, y.", {}, {}, {}},
        ParseCase{"UnknownAmongKnown", {"-hx", "--json"}, "Unknown option 'x'.", {}, {}, {}},
        ParseCase{"UnknownOfThreeDashes", {"---json"}, "Unknown option '-json'.", {}, {}, {}},
        ParseCase{"MissingValue", {"--jobs"}, "Missing value after '--jobs'.", {}, {}, {}},
        ParseCase{"MissingShortValue", {"-j"}, "Missing value after '-j'.", {}, {}, {}},
        ParseCase{"UnexpectedValue", {"--json=1"}, "Unexpected value after '--json'.", {}, {}, {}},
        ParseCase{"UnexpectedShortValue", {"-h=1"}, "Unexpected value after '-h'.", {}, {}, {}},
        ParseCase{"AValueMistakeIsToldBeforeUnknownOptions",
                  {"--bogus", "--jobs"},
                  "Missing value after '--jobs'.",
                  {},
                  {},
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly::cli
