/*
 * Drives a window over MP3 fixtures in a temporary folder and compares its results box with
 * reports worked out by hand. A ReportCase row holds a frame header and the figures it must give;
 * ExpectedLines turns the row into lines, and Joined turns those into the text that Text1 must
 * hold. The other tests click files that fail their analysis, leave a folder while its report is
 * showing, or rewrite a file between clicks. The first fixtures are on disk before the window
 * opens on their folder, so that they are listed.
 */
#include "Fixtures.h"
#include "Shown.h"
#include "WindowHarness.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>

namespace quaverly::uitest {
namespace {

using testing::TempFolder;

const QString kCrLf = QStringLiteral("\r\n");

// Ends every line, the last one too: "a" and "b" become "a\r\nb\r\n". An empty list gives an empty
// string.
QString Joined(const QStringList& lines, const QString& lineEnd) {
    QString text;
    for (const QString& line : lines) {
        text += line + lineEnd;
    }
    return text;
}

// A report of a 4,000,000-byte file, worked out by hand from its header.
struct ReportCase {
    const char* name;
    const char* header;
    const char* kilobytes;           // line 3, grouped with ","
    const char* seconds;             // line 4
    // Agrees with the rounded seconds, not with the exact length: 249 = 4 * 60 + 9 and 500 = 8 *
    // 60 + 20.
    const char* clock;               // line 4, with ":"
    // Nine lines here and four built by ExpectedLines make the thirteen of a report. A row with
    // fewer entries would still compile, leave null pointers at the end and expect empty lines
    // there.
    std::array<const char*, 9> rest; // lines 5 to 13
};

// The name is a parameter because one row serves files of several names, and because the shown
// name can differ from the name on disk.
QStringList ExpectedLines(const ReportCase& row, const QString& listedName) {
    QStringList lines{
        QStringLiteral("Results:"), listedName, "Filesize: " + Grouped(row.kilobytes) + " Kb",
        QStringLiteral("Length: %1 seconds (%2)").arg(row.seconds, Clocked(row.clock))};
    for (const char* line : row.rest) {
        lines.push_back(QString::fromLatin1(line));
    }
    return lines;
}

// 4000000 / 1024 = 3906.25. MPEG-1 Layer III 128 kbit/s 44100 Hz: frame 417, 9592 frames,
// 9592 / 38.5 = 249.1 s.
const ReportCase kJointStereo{"JointStereoFlagsClear",
                              "FF FB 90 64",
                              "3,906",
                              "249",
                              "00:04:09",
                              {"Version: MPEG-1.0 Layer III", "Encoding: 128kb 9592 frames",
                               "Audio: 44100hz Joint Stereo (Stereo)", "Padding: False",
                               "Private: False", "CRC Protection: False", "Copyrighted: False",
                               "Original: True", "Emphasis: None"}};

// GoogleTest finds this overload through the namespace of ReportCase, so it has to stay beside the
// type. Failures then print the case's name instead of its raw bytes.
void PrintTo(const ReportCase& row, std::ostream* out) {
    *out << row.name;
}

class WorkedReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(WorkedReport, FillsTheResultsBoxByteForByte) {
    const ReportCase& row = GetParam();
    const TempFolder folder;
    WriteMp3(folder / "Morning Walk.mp3", row.header);
    const WindowInFolder w(folder.path());

    ClickEntry(*w.ui.File1, 0);

    const QStringList lines = ExpectedLines(row, QStringLiteral("Morning Walk.mp3"));
    EXPECT_EQ(w.ui.Text1->Text(), Joined(lines, kCrLf));
    // Shown as thirteen lines: no carriage returns, no empty line after the last.
    QStringList shown;
    // Each block of the document is one displayed line. Comparing blocks catches a stray carriage
    // return or a fourteenth, empty line, which the comparison of Text() alone cannot rule out.
    for (QTextBlock line = w.ui.Text1->document()->begin(); line.isValid(); line = line.next()) {
        shown.push_back(line.text());
    }
    EXPECT_EQ(shown, lines);
}

// Frame counts are rounded to the nearest: 4000000 / 417 = 9592.3 gives 9592, and 4000000 / 208 =
// 19230.8 gives 19231. The row names become test names, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Headers, WorkedReport,
    ::testing::Values(
        kJointStereo,
        // Protection bit 0, padding and copyright set, private and original clear, emphasis 3.
        ReportCase{"CrcPaddingCopyrightEmphasis",
                   "FF FA 92 0B",
                   "3,906",
                   "249",
                   "00:04:09",
                   {"Version: MPEG-1.0 Layer III", "Encoding: 128kb 9592 frames",
                    "Audio: 44100hz Stereo", "Padding: True", "Private: False",
                    "CRC Protection: True", "Copyrighted: True", "Original: False",
                    "Emphasis: CIT J.17"}},
        // MPEG-2 Layer III 64 kbit/s 22050 Hz mono, private bit, emphasis 1: frame 417 halved
        // to 208, 19231 frames, 19231 / 38.5 = 499.5 -> 500 s.
        ReportCase{"Mpeg2SingleChannel",
                   "FF F3 81 C5",
                   "3,906",
                   "500",
                   "00:08:20",
                   {"Version: MPEG-2.0 Layer III", "Encoding: 64kb 19231 frames",
                    "Audio: 22050hz Single Channel (Mono)", "Padding: False", "Private: True",
                    "CRC Protection: False", "Copyrighted: False", "Original: True",
                    "Emphasis: 50/15 ms"}}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

// Ways a listed file fails its analysis.
enum class Failure { NoHeader, ShorterThanTheHead, RemovedAfterListing };

// The switch has no default, so a compiler can warn when a new Failure lacks a name. The empty
// string is reached only by a value outside the enumeration.
const char* NameOf(Failure failure) {
    switch (failure) {
    case Failure::NoHeader:
        return "NoHeader";
    case Failure::ShorterThanTheHead:
        return "ShorterThanTheHead";
    case Failure::RemovedAfterListing:
        return "RemovedAfterListing";
    }
    return "";
}

void PrintTo(Failure failure, std::ostream* out) {
    *out << NameOf(failure);
}

class FailedReport : public ::testing::TestWithParam<Failure> {};

TEST_P(FailedReport, ReplacesAGoodReportWithDataNotAvailable) {
    const TempFolder folder;
    WriteMp3(folder / "a.mp3", kJointStereo.header);
    const std::string bad = folder / "b.mp3";
    switch (GetParam()) {
    case Failure::NoHeader:
        WriteNoHeader(bad, 5000);
        break;
    case Failure::ShorterThanTheHead:
        // The header is a good one, so the length alone, one byte short of 4096, makes this file
        // fail.
        testing::WriteFileStartingWith(bad, kJointStereo.header, 4095);
        break;
    case Failure::RemovedAfterListing:
        WriteMp3(bad, kJointStereo.header);
        break;
    }
    const WindowInFolder w(folder.path());
    // Removed only now, when the window has listed the name; earlier there would be no second
    // entry to click.
    if (GetParam() == Failure::RemovedAfterListing) {
        std::filesystem::remove(bad);
    }
    ClickEntry(*w.ui.File1, 0);
    // Makes sure that a full report is showing, so that the check below proves it was replaced and
    // not added to.
    ASSERT_TRUE(w.ui.Text1->Text().startsWith(QStringLiteral("Results:\r\na.mp3\r\n")));

    ClickEntry(*w.ui.File1, 1);

    EXPECT_EQ(w.ui.Text1->Text(), QStringLiteral("Data Not Available")); // no line end
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedReport,
                         ::testing::Values(Failure::NoHeader, Failure::ShorterThanTheHead,
                                           Failure::RemovedAfterListing),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                             return std::string(NameOf(info.param));
                         });

// A window that showed the report of start/a.mp3 and then moved to other/, where x.mp3 is listed
// and nothing is selected.
class AfterAFolderChange : public ::testing::Test {
protected:
    AfterAFolderChange() {
        std::filesystem::create_directory(folder / "start");
        std::filesystem::create_directory(folder / "other");
        WriteMp3(folder / "start/a.mp3", kJointStereo.header);
        WriteMp3(folder / "other/x.mp3", k500Seconds);
        WriteMp3(folder / "other/y.mp3", k999Seconds);
        // Built here and not as a plain member, because the folders and files have to exist first.
        // The report is then saved before the folder changes, for the tests to compare with.
        w = std::make_unique<WindowInFolder>(folder / "start");
        ClickEntry(*w->ui.File1, 0);
        report = w->ui.Text1->Text();
        w->ui.Dir1->setPath(folder / "other");
    }

    const TempFolder folder;
    // Declared after the folder, so the window is destroyed before the files it shows are removed.
    std::unique_ptr<WindowInFolder> w;
    QString report;
};

TEST_F(AfterAFolderChange, TheLastReportStays) {
    EXPECT_EQ(report, Joined(ExpectedLines(kJointStereo, QStringLiteral("a.mp3")), kCrLf));
    EXPECT_EQ(w->ui.Text1->Text(), report);
    EXPECT_EQ(ListedNames(*w->ui.File1), (std::vector<std::string>{"x.mp3", "y.mp3"}));
    EXPECT_EQ(w->ui.File1->ListIndex(), -1);
}

TEST_F(AfterAFolderChange, ClickingBelowTheEntriesDoesNothing) {
    FileListBox& list = *w->ui.File1;
    // The click must land inside the viewport but below the last entry. The assertion guards the
    // 10 pixels of room that this needs.
    const QRect last = list.visualItemRect(list.item(list.count() - 1));
    ASSERT_LT(last.bottom() + 10, list.viewport()->height());

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, last.bottom() + 10));

    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(w->ui.Text1->Text(), report);
}

TEST_F(AfterAFolderChange, TabbingIntoTheListSelectsNothing) {
    // A widget gets the keyboard focus only in the active window; without this the focus check
    // below would find no widget.
    QApplication::setActiveWindow(w->window());
    ASSERT_TRUE(testing::WaitUntilActive(w->window()));
    w->ui.Drive1->setFocus();

    QTest::keyClick(w->ui.Drive1, Qt::Key_Tab);

    ASSERT_EQ(QApplication::focusWidget(), w->ui.File1);
    EXPECT_EQ(w->ui.File1->ListIndex(), -1);
    EXPECT_EQ(w->ui.Text1->Text(), report);
}

TEST_F(AfterAFolderChange, AnArrowKeySelectsAndReports) {
    QApplication::setActiveWindow(w->window());
    ASSERT_TRUE(testing::WaitUntilActive(w->window()));
    w->ui.File1->setFocus();

    // With no entry selected, the first Down goes to entry 0, not past it to entry 1.
    QTest::keyClick(w->ui.File1, Qt::Key_Down);

    EXPECT_EQ(w->ui.File1->ListIndex(), 0);
    EXPECT_TRUE(w->ui.Text1->Text().startsWith(QStringLiteral("Results:\r\nx.mp3\r\n")))
        << w->ui.Text1->Text().toStdString();
}

// The selection stays on entry 0 through all three clicks while the file goes from good to bad and
// back. A report made only when the selection changes would leave the first one standing.
TEST(ResultsBox, ClickingTheSelectedFileAgainAnalysesItAfresh) {
    const TempFolder folder;
    const std::string file = folder / "a.mp3";
    WriteMp3(file, kJointStereo.header);
    const WindowInFolder w(folder.path());
    const QString good = Joined(ExpectedLines(kJointStereo, QStringLiteral("a.mp3")), kCrLf);

    ClickEntry(*w.ui.File1, 0);
    EXPECT_EQ(w.ui.Text1->Text(), good);
    WriteNoHeader(file, 5000);
    ClickEntry(*w.ui.File1, 0);
    EXPECT_EQ(w.ui.Text1->Text(), QStringLiteral("Data Not Available"));
    WriteMp3(file, kJointStereo.header);
    ClickEntry(*w.ui.File1, 0);
    EXPECT_EQ(w.ui.Text1->Text(), good);
}

TEST(ResultsBox, NameThatIsNotUtf8IsListedShownAndAnalysed) {
    const TempFolder folder;
    // The byte E9 opens a three-byte sequence in UTF-8, and the dot after it cannot continue one,
    // so the name does not decode. ListedNames must still give back the raw bytes.
    const std::string latin1Name = "caf\xe9.mp3";
    WriteMp3(folder / latin1Name, kJointStereo.header);
    const WindowInFolder w(folder.path());

    ASSERT_EQ(ListedNames(*w.ui.File1), std::vector<std::string>{latin1Name});
    // The undecodable byte written out, so that caf\xE9 and caf\xE8 can be told apart.
    const QString shown = QStringLiteral("caf\\xE9.mp3");
    EXPECT_EQ(w.ui.File1->item(0)->text(), shown);

    ClickEntry(*w.ui.File1, 0);

    EXPECT_EQ(w.ui.Text1->Text(), Joined(ExpectedLines(kJointStereo, shown), kCrLf));
}

} // namespace
} // namespace quaverly::uitest
