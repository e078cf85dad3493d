/*
 * Holds the manual pages against what quaverly-report really prints, so that an option, record
 * key, failure code or problem code added to the program without its documentation fails a test.
 * The program is run on a small shared folder, the names are gathered from its help and its JSON
 * records, and each is then looked up in the page's text. Other tests check the layout of the help
 * and the mark that sets a totals record apart from file records.
 */
#include "ExactResult.h"
#include "FailureReason.h"
#include "ReportProcess.h"
#include "StreamFixtures.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quaverly::testing {
namespace {

// A manual page as its reader sees the words: troff's "\-" is a "-", font changes are dropped.
std::string ManPageText(const std::string& page) {
    std::ifstream in(std::string(QUAVERLY_MAN_DIR) + "/" + page);
    std::stringstream raw;
    raw << in.rdbuf();
    std::string text = raw.str();
    // A page that cannot be opened leaves the text empty and is reported here by name, ahead of
    // the failed lookups that follow from it.
    EXPECT_FALSE(text.empty()) << page;
    QString plain = QString::fromStdString(text);
    // The page may write --json as \-\-json, which a search for the plain option would miss.
    // Macros at the start of a line, such as .SH and .B, are kept, and the tests below search for
    // them.
    plain.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    plain.replace(QRegularExpression(QStringLiteral(R"(\\f[BIRP])")), QString());
    plain.replace(QStringLiteral("\\(dq"), QStringLiteral("\""));
    return plain.toStdString();
}

// Collects the keys at every depth as dotted paths. The elements of an array share the array's own
// path, so {"exact": {"problems": [{"code": ...}]}} gives exact, exact.problems and
// exact.problems.code. Qt turns a value of another type into an empty array or object, so plain
// values end the recursion by themselves.
void AddKeys(const QJsonObject& object, const std::string& prefix, std::set<std::string>& keys) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string key = prefix + it.key().toStdString();
        keys.insert(key);
        if (it.value().isObject()) {
            AddKeys(it.value().toObject(), key + ".", keys);
        }
        for (const QJsonValue& element : it.value().toArray()) {
            AddKeys(element.toObject(), key + ".", keys);
        }
    }
}

SharedFolder gFolder;

class Documentation : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        gFolder.make();
        // Records with every key: a measured file with a LAME tag, a failure, a name not UTF-8.
        XingVbrStream().write(gFolder / "vbr.mp3");
        WriteFile(gFolder / "\xFF.mp3", 5000);
    }
    static void TearDownTestSuite() { gFolder.remove(); }
};

TEST_F(Documentation, ManPageNamesEveryOptionTheHelpNames) {
    const std::string page = ManPageText("quaverly-report.1");
    const Outcome help = Report({"--help"});
    // The look-behind refuses a dash that follows a word character or another dash. "--files-from"
    // is thus one match, and neither "-files" nor "-from" is taken for an option.
    const QRegularExpression option(QStringLiteral(R"((?<![\w-])(--?[a-z][a-z-]*))"));
    std::set<std::string> options;
    for (const auto& match : option.globalMatch(QString::fromStdString(help.out))) {
        options.insert(match.captured(1).toStdString());
    }
    // One long and one short option must have been found, or a pattern that matches nothing would
    // let the loop below pass without a single check.
    EXPECT_TRUE(options.count("--files-from") == 1 && options.count("-h") == 1) << help.out;
    for (const std::string& name : options) {
        EXPECT_NE(page.find(name), std::string::npos) << name;
    }
}

TEST_F(Documentation, ManPageNamesEveryFieldEveryReasonAndEveryExitStatus) {
    const std::string page = ManPageText("quaverly-report.1");
    std::set<std::string> keys;
    // Each mix of options can bring keys that the others lack, so the set is the union over four
    // runs.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--json"},
                                                    {"--json", "--estimate"},
                                                    {"--json", "--totals"},
                                                    {"--json", "--totals", "--estimate"}}) {
        std::vector<std::string> arguments = options;
        arguments.push_back(gFolder.path());
        for (const std::string& line : Lines(Report(arguments).out)) {
            AddKeys(ParseObject(line), "", keys);
        }
    }
    // Proves that the fixture really brings out the rarer keys; a key absent from the records
    // would otherwise go unchecked in the page.
    for (const char* expected :
         {"FileNameBytes", "TrueFileSize", "reason.code", "exact.gapless.samples",
          "exact.bitRateMode", "exact.emphasisText", "totals", "exact.measuredFiles",
          "exact.problems.code", "exact.filesWithProblems"}) {
        EXPECT_EQ(keys.count(expected), 1U) << expected << " is missing from the records";
    }
    // For a key without a dot, rfind gives npos, and npos + 1 wraps around to 0, so the whole key
    // is looked up.
    for (const std::string& key : keys) {
        // A nested key may be documented under its own name.
        const std::string leaf = key.substr(key.rfind('.') + 1);
        EXPECT_NE(page.find(leaf), std::string::npos) << key;
    }
    const std::vector<std::string> header = Lines(Report({"--csv", gFolder.path()}).out);
    ASSERT_FALSE(header.empty());
    EXPECT_NE(page.find("exact."), std::string::npos);
    for (const std::string_view code : cli::kFailureCodes) {
        EXPECT_NE(page.find(code), std::string::npos) << code;
    }
    // In the order a file's problems come in, so that the page reads as the output does.
    std::size_t previous = page.find(".SH PROBLEMS\n");
    // The position is where the search for the first code starts, so there is no point in going on
    // without the section.
    ASSERT_NE(previous, std::string::npos);
    // Each search starts at the code found before it, so a heading that stands earlier in the page
    // does not count.
    for (const ProblemCode code : AllProblemCodes()) {
        const std::size_t at =
            page.find(".B " + std::string(ProblemCodeName(code)) + "\n", previous);
        EXPECT_NE(at, std::string::npos) << ProblemCodeName(code);
        EXPECT_GT(at, previous) << ProblemCodeName(code) << " out of order";
        // A missing code leaves the position alone, so the codes after it are still looked for
        // from a valid place.
        previous = at == std::string::npos ? previous : at;
    }
    EXPECT_NE(page.find("EXIT STATUS"), std::string::npos);
    for (const char* status : {"0", "1", "2", "3", "4"}) {
        EXPECT_NE(page.find(std::string(".TP\n.B ") + status), std::string::npos) << status;
    }
    EXPECT_NE(page.find("fraction of a day"), std::string::npos);
}

TEST_F(Documentation, HelpShowsTheProgramsNameAndTheExitStatuses) {
    const Outcome run = Report({"--help"});
    ASSERT_TRUE(run.finished);
    // Searching backwards from position 0 can match only at the very start, so nothing may be
    // printed before the usage line.
    EXPECT_EQ(run.out.rfind("Usage: quaverly-report [options] [PATH...]\n", 0), 0U) << run.out;
    const std::size_t statuses = run.out.find("Exit status:\n");
    ASSERT_NE(statuses, std::string::npos) << run.out;
    // Looks from the heading on, with the line feed and the spaces around the digit, so that a
    // number elsewhere in the help is not taken for a status.
    for (const char* status : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  "}) {
        EXPECT_NE(run.out.find(status, statuses), std::string::npos) << status;
    }
}

TEST_F(Documentation, TotalsRecordIsMarkedAndFileRecordsAreNot) {
    const std::vector<std::string> files = Lines(Report({"--json", gFolder.path()}).out);
    // One line for each file in the folder, the one without a measurement included.
    ASSERT_EQ(files.size(), 2U);
    EXPECT_FALSE(ParseObject(files[0]).contains(QStringLiteral("totals")));
    EXPECT_FALSE(ParseObject(files[1]).contains(QStringLiteral("totals")));
    const std::vector<std::string> totals =
        Lines(Report({"--json", "--totals", gFolder.path()}).out);
    // With --totals the single record takes the place of the file records.
    ASSERT_EQ(totals.size(), 1U);
    EXPECT_EQ(ParseObject(totals[0]).value(QStringLiteral("totals")), QJsonValue(true));
}

TEST_F(Documentation, WindowManPageNamesItsStartAndMenu) {
    const std::string page = ManPageText("quaverly.1");
    for (const char* piece :
         {"quaverly", "PATH", "--help", "--version", "Exact analysis", "drag", "quaverly-report"}) {
        EXPECT_NE(page.find(piece), std::string::npos) << piece;
    }
}

} // namespace
} // namespace quaverly::testing
