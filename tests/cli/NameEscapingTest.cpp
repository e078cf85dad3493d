#include "ReportProcess.h"

#include <QByteArray>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace quaverly::testing {
namespace {

struct NameCase {
    const char* name;
    std::string file;  // the bytes of the file's name
    std::string shown; // how text output and messages give it
};

std::ostream& operator<<(std::ostream& out, const NameCase& c) {
    return out << c.name;
}

const NameCase kNameCases[] = {
    {"ClearScreen", "clear\x1B[2J\x1B[H.mp3", "clear\\x1B[2J\\x1B[H.mp3"},
    {"WindowTitle", "\x1B]0;owned\x07.mp3", "\\x1B]0;owned\\x07.mp3"},
    {"LineEnd", "two\nlines.mp3", "two\\x0Alines.mp3"},
    {"Delete", "del\x7F.mp3", "del\\x7F.mp3"},
    {"C1Control",
     "csi\xC2\x9B"
     "2J.mp3",
     "csi\\u009B2J.mp3"},
    {"CarriageReturn", "cr\r.mp3", "cr\\x0D.mp3"},
    {"NextLine", "nel\xC2\x85.mp3", "nel\\u0085.mp3"},
    {"LastC1Control", "apc\xC2\x9F.mp3", "apc\\u009F.mp3"},
    {"RightToLeftOverride", "bidi\xE2\x80\xAEgpj.mp3", "bidi\\u202Egpj.mp3"},
    {"Backslash", "back\\slash.mp3", "back\\\\slash.mp3"},
    // The shown form of ClearScreen's name, as a name of its own: it must show otherwise.
    {"EscapeWrittenOut", "clear\\x1B[2J\\x1B[H.mp3", "clear\\\\x1B[2J\\\\x1B[H.mp3"},
    {"LeadingEquals", "=1+1.mp3", "=1+1.mp3"},
    {"NotUtf8", "\xFF\xFE.mp3", "\\xFF\\xFE.mp3"},
    {"NotUtf8Reversed", "\xFE\xFF.mp3", "\\xFE\\xFF.mp3"},
    // F8 to FF lead no sequence of UTF-8: FB BF BF BF would otherwise read as U+FFFFF.
    {"LeadBytesF8ToFF", "\xF8\x88\x80\x80\xFB\xBF\xBF\xBF.mp3",
     "\\xF8\\x88\\x80\\x80\\xFB\\xBF\\xBF\\xBF.mp3"},
    {"Utf8StaysAsItIs", "caf\xC3\xA9.mp3", "caf\xC3\xA9.mp3"},
};

// One folder for the table, a subfolder per case: the command lists it, so the name reaches it
// with every byte, as no QString argument could carry it.
SharedFolder gFolder;

class Names : public ::testing::TestWithParam<NameCase> {
public:
    static void SetUpTestSuite() {
        gFolder.make();
        for (const NameCase& c : kNameCases) {
            std::filesystem::create_directory(gFolder / c.name);
            // A header the report takes, with no audio after it: a report and a failure message.
            WriteFileStartingWith(gFolder / c.name + "/" + c.file, "FF FB 90 64", 4000000);
        }
    }
    static void TearDownTestSuite() { gFolder.remove(); }

protected:
    [[nodiscard]] std::string folder() const { return gFolder / GetParam().name; }
};

// A byte that a terminal obeys or that reorders text: C0 controls but the line end, DEL, the
// C1 controls and the bidirectional marks in UTF-8.
bool HasControlBytes(const std::string& text) {
    const auto at = [&text](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = at(i);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) {
            return true;
        }
        if (byte == 0xC2 && at(i + 1) >= 0x80 && at(i + 1) <= 0x9F) {
            return true;
        }
        const bool mark = at(i + 1) == 0x80 && (at(i + 2) == 0x8E || at(i + 2) == 0x8F ||
                                                (at(i + 2) >= 0xAA && at(i + 2) <= 0xAE));
        const bool isolate = at(i + 1) == 0x81 && at(i + 2) >= 0xA6 && at(i + 2) <= 0xA9;
        if (byte == 0xE2 && (mark || isolate)) {
            return true;
        }
    }
    return false;
}

std::string Hex(const std::string& bytes) {
    return QByteArray::fromStdString(bytes).toHex().toStdString();
}

TEST_P(Names, AreEscapedInTheTextReport) {
    const Outcome run = Report({"--estimate", folder()});
    ASSERT_TRUE(run.finished);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 14U) << run.out;
    EXPECT_EQ(lines[1], folder() + "/" + GetParam().shown);
    EXPECT_FALSE(HasControlBytes(run.out));
}

TEST_P(Names, AreEscapedInMessages) {
    const Outcome run = Report({folder()});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "quaverly-report: " + folder() + "/" + GetParam().shown + ": no MPEG audio found\n");
    EXPECT_FALSE(HasControlBytes(run.err));
}

TEST_P(Names, AreShownInJsonWithTheirBytes) {
    const Outcome run = Report({"--json", folder()});
    ASSERT_TRUE(run.finished);
    EXPECT_FALSE(HasControlBytes(run.out));
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1U) << run.out;
    const QJsonObject record = ParseObject(lines[0]);
    EXPECT_EQ(RecordedName(record), folder() + "/" + GetParam().file);
    EXPECT_EQ(record.value(QStringLiteral("FileName")).toString().toStdString(),
              folder() + "/" + GetParam().shown);
    // The bytes are needed only where the shown name differs from them.
    EXPECT_EQ(record.contains(QStringLiteral("FileNameBytes")),
              GetParam().file != GetParam().shown);
}

TEST_P(Names, AreShownInCsvWithTheirBytes) {
    const Outcome run = Report({"--csv", folder()});
    ASSERT_TRUE(run.finished);
    EXPECT_FALSE(HasControlBytes(run.out));
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2U) << run.out;
    // No name of the table holds a comma or a quote: the first two fields are plain.
    const std::string& row = lines[1];
    const std::size_t comma = row.find(',');
    ASSERT_NE(comma, std::string::npos) << row;
    EXPECT_EQ(row.substr(0, comma), folder() + "/" + GetParam().shown);
    const std::string bytes = row.substr(comma + 1, row.find(',', comma + 1) - comma - 1);
    EXPECT_EQ(bytes,
              GetParam().file == GetParam().shown ? "" : Hex(folder() + "/" + GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(Files, Names, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every name of the table in one folder: no two of them may show alike, in any output.
TEST(ShownNames, AreNeverAlike) {
    TempFolder folder;
    for (const NameCase& c : kNameCases) {
        WriteFileStartingWith(folder / c.file, "FF FB 90 64", 4000000);
    }
    const std::size_t count = std::size(kNameCases);
    const Outcome text = Report({"--estimate", folder.path()});
    ASSERT_TRUE(text.finished);
    std::set<std::string> textNames;
    const std::vector<std::string> lines = Lines(text.out);
    for (std::size_t i = 1; i < lines.size(); i += 14) {
        textNames.insert(lines[i]);
    }
    EXPECT_EQ(textNames.size(), count) << text.out;

    const Outcome json = Report({"--json", folder.path()});
    ASSERT_TRUE(json.finished);
    std::set<std::string> jsonNames;
    std::set<std::string> recordedNames;
    for (const std::string& line : Lines(json.out)) {
        const QJsonObject record = ParseObject(line);
        jsonNames.insert(record.value(QStringLiteral("FileName")).toString().toStdString());
        recordedNames.insert(RecordedName(record));
    }
    EXPECT_EQ(jsonNames.size(), count) << json.out;
    std::set<std::string> files;
    for (const NameCase& c : kNameCases) {
        files.insert(folder / c.file);
    }
    EXPECT_EQ(recordedNames, files);
}

struct FormulaCase {
    const char* name;
    const char* file;
};

std::ostream& operator<<(std::ostream& out, const FormulaCase& c) {
    return out << c.name;
}

class FormulaName : public ::testing::TestWithParam<FormulaCase> {};

// A spreadsheet would run the cell: it is made text, and the name's bytes come beside it.
TEST_P(FormulaName, IsInertInCsv) {
    TempFolder folder;
    const std::string file = GetParam().file;
    WriteFileStartingWith(folder / file, "FF FB 90 64", 4000000);
    const Outcome run =
        ReportInShell(R"(cd "$1" && exec "$0" --csv --estimate -- ')" + file + "'", folder.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2U) << run.out;
    EXPECT_EQ(lines[1].rfind("'" + file + "," + Hex(file) + ",", 0), 0U) << lines[1];
}

INSTANTIATE_TEST_SUITE_P(Starts, FormulaName,
                         ::testing::Values(FormulaCase{"Equals", "=1+1.mp3"},
                                           FormulaCase{"Plus", "+1.mp3"},
                                           FormulaCase{"Minus", "-1.mp3"},
                                           FormulaCase{"At", "@SUM.mp3"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OptionLikeCase {
    const char* name;
    const char* path;
};

std::ostream& operator<<(std::ostream& out, const OptionLikeCase& c) {
    return out << c.name;
}

// Paths after "--" that Qt or the command itself would otherwise take for options.
const OptionLikeCase kOptionLikeCases[] = {
    {"QtDebuggerOption", "-qmljsdebugger=port:1234.mp3"},
    {"QtStyleOption", "-style=fusion.mp3"},
    {"OwnLongOption", "--json"},
    {"OwnShortOption", "-h"},
    {"DoubleDash", "--"},
};

SharedFolder gOptionFolder;

class OptionLikePath : public ::testing::TestWithParam<OptionLikeCase> {
public:
    static void SetUpTestSuite() {
        gOptionFolder.make();
        for (const OptionLikeCase& c : kOptionLikeCases) {
            WriteFileStartingWith(gOptionFolder / c.path, "FF FB 90 64", 4000000);
        }
    }
    static void TearDownTestSuite() { gOptionFolder.remove(); }
};

TEST_P(OptionLikePath, AfterDoubleDashReachesTheAnalysis) {
    const Outcome run = ReportInShell(std::string(R"(cd "$1" && exec "$0" --estimate -- ')") +
                                          GetParam().path + "'",
                                      gOptionFolder.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 14U) << run.out;
    EXPECT_EQ(lines[1], GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Paths, OptionLikePath, ::testing::ValuesIn(kOptionLikeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly::testing
