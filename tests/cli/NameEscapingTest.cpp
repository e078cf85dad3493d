#include "ReportProcess.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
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
    {"NotUtf8", "\xFF\xFE.mp3", "\\xFF\\xFE.mp3"},
    {"NotUtf8Reversed", "\xFE\xFF.mp3", "\\xFE\\xFF.mp3"},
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

// A byte that a terminal obeys: C0 controls but the line end, DEL, and the C1 controls in UTF-8.
bool HasControlBytes(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) {
            return true;
        }
        if (byte == 0xC2 && i + 1 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            return true;
        }
    }
    return false;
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

TEST_P(Names, GiveTheirBytesBackInJson) {
    const Outcome run = Report({"--json", folder()});
    ASSERT_TRUE(run.finished);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1U) << run.out;
    const QJsonObject record = ParseObject(lines[0]);
    EXPECT_EQ(RecordedName(record), folder() + "/" + GetParam().file);
    // Only a name that JSON text cannot hold needs its bytes, and then it is shown escaped.
    const bool utf8 = QString::fromStdString(GetParam().file).toStdString() == GetParam().file;
    EXPECT_EQ(record.contains(QStringLiteral("FileNameBytes")), !utf8);
    if (!utf8) {
        EXPECT_EQ(record.value(QStringLiteral("FileName")).toString().toStdString(),
                  folder() + "/" + GetParam().shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Names, ::testing::ValuesIn(kNameCases),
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
