/*
 * Runs the report command over a small folder of generated files and checks its CSV and JSON
 * output, the way it reads lists of paths, and what it shows on a terminal. The CSV tests read the
 * table back with a parser of their own and hold it against the JSON records of a second run with
 * the same options. The list and terminal tests hand a shell script to the command, because they
 * need pipes, FIFOs or a pseudo-terminal. The suites share one folder object, filled before a
 * suite's first test and removed after its last, so whatever a script leaves there is seen by
 * later tests of that suite.
 */
#include "ReportProcess.h"
#include "StreamFixtures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>
#include <algorithm>
#include <charconv>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly::testing {
namespace {

using Row = std::vector<std::string>;

// An RFC 4180 reader: fields split at commas outside quotes, "" inside quotes for a quote.
std::vector<Row> ParseCsv(const std::string& text) {
    std::vector<Row> rows;
    Row row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, and its second half
            // skipped, or the field would end early. For example "a ""b""" reads as a "b": two
            // pairs each give one quote and the last quote closes the field. The bound on i keeps
            // a quote at the very end of the text from reading past it.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
        } else if (c == '\n') {
            // Only a line end outside quotes closes a row, so a file name that holds a line break
            // stays within one field. A carriage return is kept as part of the field.
            row.push_back(field);
            field.clear();
            rows.push_back(row);
            row.clear();
        } else {
            field += c;
        }
    }
    // Anything left over here is a row without its line end or a quote that was never closed. Such
    // a row is not returned, so the caller's row count shows the loss as well.
    EXPECT_TRUE(row.empty() && field.empty() && !quoted) << "the table does not end in a line end";
    return rows;
}

// Every leaf of a record, nested keys joined by ".", with its value as the CSV must give it.
void Flatten(const QJsonObject& object, const std::string& prefix,
             std::map<std::string, std::string>& leaves) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string key = prefix + it.key().toStdString();
        const QJsonValue value = it.value();
        if (value.isObject()) {
            // The dot goes into the prefix, so "files" inside "exact" becomes "exact.files", the
            // form the CSV header uses. An empty object adds no leaf and so asks for no column.
            Flatten(value.toObject(), key + ".", leaves);
        } else if (value.isBool()) {
            leaves[key] = value.toBool() ? "true" : "false";
        } else if (value.isString()) {
            leaves[key] = value.toString().toStdString();
        } else if (value.isArray()) {
            // A list of problems: their codes, joined by ";".
            std::string codes;
            // An empty list gives an empty string, which the CSV must match with an empty field.
            for (const QJsonValue& problem : value.toArray()) {
                codes += (codes.empty() ? "" : ";") +
                         problem.toObject().value(QStringLiteral("code")).toString().toStdString();
            }
            leaves[key] = codes;
        } else {
            // Numbers and nulls end here. Qt may write a number differently from the CSV, which is
            // why the comparison falls back on SameNumber; a null becomes empty text.
            leaves[key] = value.toVariant().toString().toStdString();
        }
    }
}

// A number field read back as the double the JSON holds, whatever the text looks like.
bool SameNumber(const std::string& csv, const std::string& json) {
    double a = 0;
    double b = 0;
    // from_chars ignores the locale and takes only a decimal point. A field written as "1,5" stops
    // at the comma, short of its end, and is refused, while "0.50" and "0.5" compare equal. An
    // empty field fails with an error code.
    const auto readA = std::from_chars(csv.data(), csv.data() + csv.size(), a);
    const auto readB = std::from_chars(json.data(), json.data() + json.size(), b);
    return readA.ec == std::errc{} && readA.ptr == csv.data() + csv.size() &&
           readB.ec == std::errc{} && a == b;
}

// Static because SetUpTestSuite and TearDownTestSuite are static and have no fixture object to
// keep it in.
SharedFolder gFolder;

// GoogleTest calls the two static functions for each suite built on this class, so the plain,
// CsvTable, PathList and PathListError tests each get a freshly filled folder. Within a suite the
// folder is shared: scratch files must not end in .mp3, or runs over the whole folder would find
// more than the four files the tests count on.
class Scripts : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        gFolder.make();
        Stream vbr;
        vbr.alternate(kL3At128k, 417, kL3At192k, 626, 20).write(gFolder / "plain.mp3");
        // Names a table must quote, a name that is not UTF-8, and one that fails.
        Stream cover;
        cover.id3v2(5000);
        // Comma, quote and line break are the characters that force a CSV field into quotes; this
        // name has all three.
        Cbr50(cover).write(gFolder / "comma, \"quote\"\nline.mp3");
        Stream other;
        // The byte E9 followed by a dot is not a valid UTF-8 sequence, so a name passed through a
        // Unicode string without care would come back changed.
        Cbr50(other).write(gFolder / "caf\xE9.mp3");
        WriteFile(gFolder / "zeros.mp3", 5000);
    }
    static void TearDownTestSuite() { gFolder.remove(); }
};

struct TableCase {
    const char* name;
    std::vector<std::string> options;
    const char* locale;
};

// GoogleTest prints a parameter with this operator in its messages; without it, it would dump the
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const TableCase& c) {
    return out << c.name;
}

const TableCase kTableCases[] = {
    {"Exact", {}, "C"},
    {"Estimate", {"--estimate"}, "C"},
    {"NumbersIgnoreTheLocale", {}, "fi_FI.UTF-8"},
};

class CsvTable : public Scripts, public ::testing::WithParamInterface<TableCase> {};

// The check runs from JSON to CSV: each leaf needs a column and an equal value, while a column
// that has no leaf goes unnoticed. Exit code and messages are compared between the two runs and
// not with fixed values, as the folder holds a file that fails.
TEST_P(CsvTable, HoldsEveryJsonFieldOfEveryFileInItsColumn) {
    std::vector<std::string> arguments = GetParam().options;
    arguments.push_back(gFolder.path());
    std::vector<std::string> csvArguments = arguments;
    // The format goes in front and the folder stays last, so the Estimate case runs as --csv
    // --estimate FOLDER and the same with --json.
    csvArguments.insert(csvArguments.begin(), "--csv");
    arguments.insert(arguments.begin(), "--json");
    const Outcome csv = Report(csvArguments, GetParam().locale);
    const Outcome json = Report(arguments, GetParam().locale);
    ASSERT_TRUE(csv.finished && json.finished);
    EXPECT_EQ(csv.exitCode, json.exitCode);
    EXPECT_EQ(csv.err, json.err);

    const std::vector<Row> rows = ParseCsv(csv.out);
    const std::vector<std::string> records = Lines(json.out);
    // One row more than there are records, for the header. This must stop the test when it fails,
    // since front() and rows[i + 1] below rely on it.
    ASSERT_EQ(rows.size(), records.size() + 1) << csv.out;
    const Row& header = rows.front();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Row& row = rows[i + 1];
        // Rows and records are paired by position, so both runs must report the files in the same
        // order. Equal widths make the column index found in the header valid for the row.
        ASSERT_EQ(row.size(), header.size()) << "row " << i;
        std::map<std::string, std::string> leaves;
        Flatten(ParseObject(records[i]), "", leaves);
        for (const auto& [key, value] : leaves) {
            const auto column = std::find(header.begin(), header.end(), key);
            ASSERT_NE(column, header.end()) << "no column for " << key;
            const std::string& field = row[static_cast<std::size_t>(column - header.begin())];
            EXPECT_TRUE(field == value || SameNumber(field, value))
                << key << ": " << field << " against " << value;
        }
    }
}

// The last argument names each case after its name field instead of its index, as in
// Runs/CsvTable.HoldsEveryJsonFieldOfEveryFileInItsColumn/Exact. Names must therefore be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Runs, CsvTable, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scripts, CsvTotalsAreATableOfTheirOwn) {
    const Outcome run = Report({"--csv", "--totals", gFolder.path()});
    ASSERT_TRUE(run.finished);
    const std::vector<Row> rows = ParseCsv(run.out);
    ASSERT_EQ(rows.size(), 2U) << run.out;
    EXPECT_EQ(rows[0],
              (Row{"TotalSeconds", "TotalBytes", "lblTimeTotal", "lblSize", "exact.milliseconds",
                   "exact.measuredFiles", "exact.files", "exact.filesWithProblems"}));
    EXPECT_EQ(rows[1][4], "3657"); // 1045 + 1306 + 1306 ms
    EXPECT_EQ(rows[1][5], "3");
    // The file that fails counts here but not among the measured ones, hence 4 against 3.
    EXPECT_EQ(rows[1][6], "4");
}

struct ListCase {
    const char* name;
    const char* script; // $0 the command, $1 the fixture folder
    std::vector<std::string> files;
};

std::ostream& operator<<(std::ostream& out, const ListCase& c) {
    return out << c.name;
}

// The cases cover where the list comes from and how it is split. The standard input case has an
// empty line, which must be skipped, and a last line without a line end, which must still be read.
// Only NUL separators can carry the name with a line break, and sort -z is there because find
// promises no order. A path given as an argument comes before the list's entries even when it
// stands after --files-from, and a folder in the list yields its four files in sorted order.
const ListCase kListCases[] = {
    {"LinesFromAFile",
     R"(printf '%s/plain.mp3\n%s/zeros.mp3\n' "$1" "$1" >"$1/list.txt"; )"
     R"(exec "$0" --json --files-from "$1/list.txt")",
     {"plain.mp3", "zeros.mp3"}},
    {"LinesFromStandardInput",
     R"(printf '%s/zeros.mp3\n\n%s/plain.mp3' "$1" "$1" | exec "$0" --json --files-from -)",
     {"zeros.mp3", "plain.mp3"}},
    {"NulSeparatedFromFind",
     R"(find "$1" -name '*.mp3' -print0 | sort -z | exec "$0" --json --files-from - --null)",
     {"caf\xE9.mp3", "comma, \"quote\"\nline.mp3", "plain.mp3", "zeros.mp3"}},
    {"AfterThePathsGiven",
     R"(printf '%s/plain.mp3\n' "$1" | exec "$0" --json --files-from - "$1/zeros.mp3")",
     {"zeros.mp3", "plain.mp3"}},
    {"FolderInTheList",
     R"(printf '%s\n' "$1" | exec "$0" --json --files-from -)",
     {"caf\xE9.mp3", "comma, \"quote\"\nline.mp3", "plain.mp3", "zeros.mp3"}},
};

class PathList : public Scripts, public ::testing::WithParamInterface<ListCase> {};

// Compares whole paths in order, so a lost, repeated or reordered entry fails as surely as a
// changed byte. The exit code is not looked at, because these lists include a file that fails.
TEST_P(PathList, ReachesTheAnalysisWithEveryByteOfEveryName) {
    const Outcome run = ReportInShell(GetParam().script, gFolder.path());
    ASSERT_TRUE(run.finished);
    std::vector<std::string> names;
    for (const std::string& line : Lines(run.out)) {
        names.push_back(RecordedName(ParseObject(line)));
    }
    std::vector<std::string> expected;
    for (const std::string& file : GetParam().files) {
        expected.push_back(gFolder / file);
    }
    EXPECT_EQ(names, expected) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Sources, PathList, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A list still being written: the first path's message must come while the writer holds the
// list open, not once the list has ended.
TEST_F(Scripts, ListIsAnalysedAsItIsRead) {
    // The command starts in the background because opening a FIFO blocks until the other end is
    // opened too. It starts before descriptor 3 exists, so it holds no writing end itself and sees
    // the list end once the shell closes its own. That close must come before wait, or both would
    // wait forever. The loop gives up after 6000 sleeps of 0.01 s, about a minute. Status 1 comes
    // from the missing file, and 9 means the FIFO could not be made.
    const Outcome run = ReportInShell(
        R"(rm -f "$1/held.fifo" "$1/held.err"; mkfifo "$1/held.fifo" || exit 9
"$0" --files-from "$1/held.fifo" >/dev/null 2>"$1/held.err" &
exec 3>"$1/held.fifo"
printf '%s/missing.mp3\n' "$1" >&3
tries=0
until grep -q missing "$1/held.err" || [ $tries -ge 6000 ]; do tries=$((tries + 1)); sleep 0.01; done
grep -q missing "$1/held.err" && echo "before the list ended"
exec 3>&-
wait $!
echo "status $?")",
        gFolder.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.out, "before the list ended\nstatus 1\n") << run.err;
}

// On a terminal a record shows as soon as it is ready: here the list is still open when the first
// report must be on the screen. `script` gives the command a terminal and keeps what it shows.
TEST_F(Scripts, OnATerminalEachRecordShowsAsItIsReady) {
    // The outer shell expands $0 and $1 inside the double quotes, and the single quotes then hold
    // each path together in the shell that script starts. With -e script returns the command's own
    // status, which the last echo reports, and with -f it flushes what it records, so grep can
    // find the text while the list is still open.
    const Outcome run =
        ReportInShell(std::string(R"(script=$(bash ")") + QUAVERLY_SOURCE_DIR +
                          R"(/scripts/require-tool.sh" script bsdutils util-linux) || exit 9
rm -f "$1/tty.fifo" "$1/tty.out"; mkfifo "$1/tty.fifo" || exit 9
"$script" -qefc "'$0' --estimate --files-from '$1/tty.fifo'" "$1/tty.out" </dev/null >/dev/null 2>&1 &
exec 3>"$1/tty.fifo"
printf '%s/plain.mp3\n' "$1" >&3
tries=0
until grep -q Emphasis "$1/tty.out" || [ $tries -ge 6000 ]; do tries=$((tries + 1)); sleep 0.01; done
grep -q Emphasis "$1/tty.out" && echo "before the list ended"
exec 3>&-
wait $!
echo "status $?")",
                      gFolder.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.out, "before the list ended\nstatus 0\n") << run.err;
}

// A run that lasts shows its progress on a terminal, in place, and takes it away before the totals.
// The list is fed a path at a time until the line shows, so that the run lasts as long as needed.
TEST_F(Scripts, OnATerminalALongRunShowsItsProgressUntilItEnds) {
    // Up to 600 paths are fed, one each 0.1 s, so a run that never shows the line ends after about
    // a minute. The final pattern is the escape character, a literal [K, which erases to the end
    // of the line, and then the totals with nothing between them. In the printf the doubled
    // backslash leaves one for grep, so that the bracket is not read as a character class.
    const Outcome run =
        ReportInShell(std::string(R"(script=$(bash ")") + QUAVERLY_SOURCE_DIR +
                          R"(/scripts/require-tool.sh" script bsdutils util-linux) || exit 9
rm -f "$1/progress.fifo" "$1/progress.out"; mkfifo "$1/progress.fifo" || exit 9
"$script" -qefc "'$0' --totals --files-from '$1/progress.fifo'" "$1/progress.out" \
  </dev/null >/dev/null 2>&1 &
exec 3>"$1/progress.fifo"
tries=0
until grep -q 'Analysed [0-9]* files' "$1/progress.out" || [ $tries -ge 600 ]; do
  printf '%s/plain.mp3\n' "$1" >&3; tries=$((tries + 1)); sleep 0.1
done
grep -q 'Analysed [0-9]* files' "$1/progress.out" && echo "shown"
exec 3>&-
wait $!
echo "status $?"
grep -q "$(printf '\033\\[K')Exact total" "$1/progress.out" && echo "cleared before the totals")",
                      gFolder.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.out, "shown\nstatus 0\ncleared before the totals\n") << run.err;
}

struct ListErrorCase {
    const char* name;
    const char* script;
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const ListErrorCase& c) {
    return out << c.name;
}

const ListErrorCase kListErrorCases[] = {
    {"MissingList", R"(exec "$0" --files-from "$1/no list")",
     "cannot read the list of paths FOLDER/no list: No such file or directory"},
    {"FolderAsList", R"(exec "$0" --files-from "$1")",
     "cannot read the list of paths FOLDER: Is a directory"},
    {"NullWithoutList", R"(exec "$0" --null "$1")", "--null needs --files-from (see --help)"},
};

class PathListError : public Scripts, public ::testing::WithParamInterface<ListErrorCase> {};

// A usage error means status 2, nothing on standard output and exactly one line on standard error,
// compared in full.
TEST_P(PathListError, IsAUsageError) {
    const Outcome run = ReportInShell(GetParam().script, gFolder.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    std::string message = GetParam().message;
    const std::size_t folder = message.find("FOLDER");
    // The folder's path is known only at run time, so the table writes FOLDER for it. The 6 is the
    // length of that word; a message without it, as in NullWithoutList, is left as it is.
    if (folder != std::string::npos) {
        message.replace(folder, 6, gFolder.path());
    }
    EXPECT_EQ(run.err, "quaverly-report: " + message + "\n");
}

INSTANTIATE_TEST_SUITE_P(Lists, PathListError, ::testing::ValuesIn(kListErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly::testing
