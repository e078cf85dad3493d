/*
 * Takes damaged streams through the repair offered by the two exact analysis boxes and compares
 * the files on disk byte for byte afterwards. Helpers build each kind of damage from one sealed
 * stream, so a full repair must give exactly that stream back. The path is the same throughout:
 * analyse, click the repair button, answer the question, wait for the run to end, then read the
 * files, their backups and the box's text. The tests of a single file come first, then those of a
 * folder's total with its cancel button.
 */
#include "ExactBoxes.h"
#include "ExactFileBox.h"
#include "ExactTotalBox.h"
#include "RepairRun.h"
#include "Shown.h"
#include "StreamFixtures.h"
#include "WindowHarness.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace quaverly::uitest {
namespace {

using testing::ByteString;
using testing::FolderNames;
using testing::kFrame;
using testing::ReadWholeFile;
using testing::SealedLameStream;
using testing::Stream;
using testing::TempFolder;

// The encoder's stream with 50 bytes of junk between its 10th and 11th frames: what a repair
// mends by dropping them.
ByteString WithJunk(std::size_t bytes = 50) {
    // Frames all take kFrame bytes here, so this offset is a frame boundary and the junk splits no
    // frame.
    ByteString data = SealedLameStream();
    data.insert(data.begin() + 10 * kFrame, bytes, 'j');
    return data;
}

// The Info frame says 90 frames where there are 40: the repair rewrites the count.
ByteString WithWrongCount() {
    ByteString data = SealedLameStream();
    // The last byte of the frame count, which is stored high byte first: 4 bytes of header, 32 of
    // side information, 4 of "Info" and 4 of flags put the count at 44 to 47.
    data[47] = 90;
    // Sealed again after the edit, so that the tag agrees with the changed byte and the count is
    // the only problem left to find.
    testing::SealLameTag(data);
    return data;
}

// A bit flipped inside a frame's main data: the audio differs from what its LAME tag says, and
// nothing can bring it back.
ByteString WithChangedAudio() {
    ByteString data = SealedLameStream();
    // Well past the header of its frame, so the stream still divides into the same frames. The tag
    // is not sealed again: it has to go on describing the audio as it was.
    data[20 * kFrame + 200] ^= 0x01;
    return data;
}

void Write(const std::string& path, const ByteString& bytes) {
    Stream().bytes(bytes).write(path);
}

// Takes the object name, not the label, and returns null when the box has no such button.
QPushButton* Button(const QWidget& box, const char* name) {
    return box.findChild<QPushButton*>(QString::fromLatin1(name));
}

// A hidden button counts as no offer, so a box may keep the button and only hide it.
bool Offered(const QWidget& box) {
    const QPushButton* button = Button(box, "repairButton");
    return button != nullptr && button->isVisible();
}

// The exact analysis box of the first listed file, asked for with its shortcut.
LinesBox* AnalyseFirstFile(const WindowInFolder& w) {
    // The file must be selected before the shortcut, which acts on the selection, and the window
    // must be active, or the shortcut does not fire. Null means that the window never became
    // active or no box came.
    ClickEntry(*w.ui.File1, 0);
    QApplication::setActiveWindow(w.window());
    if (!testing::WaitUntilActive(w.window())) {
        return nullptr;
    }
    QTest::keyClick(w.window(), Qt::Key_E, Qt::ControlModifier);
    return WaitForExactFile(*w.window());
}

// Clicks Repair... and waits for its question.
QMessageBox* AskToRepair(QWidget& box) {
    QPushButton* button = Button(box, "repairButton");
    // click() works on a hidden button too, so without this check a test could start a repair that
    // the user was never offered.
    if (button == nullptr || !button->isVisible()) {
        return nullptr;
    }
    // Has to return with the question still open: a question that ran its own event loop here
    // would wait for an answer the test has not given yet.
    button->click();
    return WaitForBox<QMessageBox>(box, "repairQuestion");
}

bool WaitForLines(const LinesBox& box, const QString& part) {
    // Runs the event loop while it waits, for up to 20 seconds, so results that arrive as events
    // can reach the box.
    return QTest::qWaitFor([&] { return box.text().contains(part); }, 20000);
}

TEST(FileRepair, YesMendsTheFileKeepsTheOriginalAndShowsTheNewAnalysis) {
    const TempFolder folder;
    const std::string file = folder / "junk.mp3";
    Write(file, WithJunk());
    const WindowInFolder w(folder.path());
    LinesBox* box = AnalyseFirstFile(w);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QStringLiteral("\njunk-in-audio: ")))
        << box->text().toStdString();
    ASSERT_TRUE(Offered(*box));
    EXPECT_EQ(Button(*box, "repairButton")->text(), "&Repair...");

    QMessageBox* question = AskToRepair(*box);

    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "Repair junk.mp3?\n\nThe repair would mend junk-in-audio, "
                                "count-mismatch (50 bytes removed).\nThe original is kept beside "
                                "it as junk.mp3.bak.");
    // The default is No, so pressing Enter without reading changes nothing; RefusedRepair checks
    // this with the key itself.
    EXPECT_EQ(question->defaultButton(), question->button(QMessageBox::No));
    EXPECT_EQ(question->font(), w.window()->font());
    EXPECT_EQ(ReadWholeFile(file), WithJunk()) << "written before the answer";
    question->button(QMessageBox::Yes)->click();

    ASSERT_TRUE(WaitForLines(*box, QStringLiteral("No problems found.")))
        << box->text().toStdString();
    // The files are read only after the background runs are over, so that nothing is still being
    // written.
    ASSERT_TRUE(RunsEnded());
    EXPECT_EQ(ReadWholeFile(file), SealedLameStream());
    EXPECT_EQ(ReadWholeFile(file + ".bak"), WithJunk());
    EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"junk.mp3", "junk.mp3.bak"}));
    const QStringList lines = box->text().split(QLatin1Char('\n'));
    // Guards the index 2 below: the repair's outcome is the third line of the box.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[2].startsWith(
        QStringLiteral("Repair: mended junk-in-audio, count-mismatch (50 bytes removed; backup ")))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("junk.mp3.bak)"))) << lines[2].toStdString();
    EXPECT_TRUE(box->text().endsWith(QStringLiteral("\n\nNo problems found.")))
        << box->text().toStdString();
    EXPECT_FALSE(Offered(*box)) << "a mended file offers its repair again";
}

// Any answer but Yes leaves the file as it was, byte for byte and untouched.
struct RefusalCase {
    const char* name;
    // Given the open question, it answers in one way; the test then makes the same checks for
    // each.
    std::function<void(QMessageBox&)> answer;
};

void PrintTo(const RefusalCase& row, std::ostream* out) {
    *out << row.name;
}

const RefusalCase kRefusals[] = {
    {"TheNoButton",
     [](QMessageBox& question) {
         question.button(QMessageBox::No)->click();
     }},
    {"Escape",
     [](QMessageBox& question) {
         QTest::keyClick(&question, Qt::Key_Escape);
     }},
    {"Enter",
     [](QMessageBox& question) {
         QTest::keyClick(&question, Qt::Key_Return);
     }},
};

class RefusedRepair : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedRepair, LeavesTheFileAsItWas) {
    const TempFolder folder;
    const std::string file = folder / "junk.mp3";
    Write(file, WithJunk());
    // Catches what the bytes cannot show: a file rewritten with the same content would have a new
    // time.
    const auto written = std::filesystem::last_write_time(file);
    const WindowInFolder w(folder.path());
    LinesBox* box = AnalyseFirstFile(w);
    ASSERT_NE(box, nullptr);
    QMessageBox* question = AskToRepair(*box);
    ASSERT_NE(question, nullptr);
    // Becomes null when the box is deleted, so it can be asked about after the plain pointer has
    // gone stale.
    const QPointer<QMessageBox> asked(question);

    GetParam().answer(*question);

    // Deletions put off with deleteLater wait for a return to the event loop, which a test body
    // does not make, so they are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(asked.isNull()) << "the question stays";
    // Had the answer started a repair after all, this and the next line let it finish and report
    // before the file is compared.
    ASSERT_TRUE(RunsEnded());
    QCoreApplication::processEvents();
    EXPECT_EQ(ReadWholeFile(file), WithJunk());
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"junk.mp3"});
    EXPECT_TRUE(Offered(*box)) << "the repair is still to be had";
    EXPECT_FALSE(box->text().contains(QStringLiteral("Repair:"))) << box->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, RefusedRepair, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a problem that a repair can mend offers one.
struct NothingToMendCase {
    const char* name;
    // A function and not the bytes, so the stream is built when its test runs and not while the
    // program's globals are set up.
    std::function<ByteString()> bytes;
    const char* shown; // a part of the box's text
};

void PrintTo(const NothingToMendCase& row, std::ostream* out) {
    *out << row.name;
}

const NothingToMendCase kNothingToMend[] = {
    {"ACleanFile", SealedLameStream, "\n\nNo problems found."},
    {"AudioChangedInsideAFrame", WithChangedAudio, "\naudio-changed: "},
};

class NoRepairOffered : public ::testing::TestWithParam<NothingToMendCase> {};

TEST_P(NoRepairOffered, ForAFileNoRepairCanMend) {
    const TempFolder folder;
    Write(folder / "song.mp3", GetParam().bytes());
    const WindowInFolder w(folder.path());

    LinesBox* box = AnalyseFirstFile(w);

    ASSERT_NE(box, nullptr);
    // Proves that the analysis is done, so the missing offer below is its result and not just a
    // box still reading.
    EXPECT_TRUE(box->text().contains(QString::fromLatin1(GetParam().shown)))
        << box->text().toStdString();
    EXPECT_FALSE(Offered(*box));
}

INSTANTIATE_TEST_SUITE_P(Files, NoRepairOffered, ::testing::ValuesIn(kNothingToMend),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileRepair, AFileChangedAfterItsAnalysisIsNotWritten) {
    const TempFolder folder;
    const std::string file = folder / "junk.mp3";
    Write(file, WithJunk());
    const WindowInFolder w(folder.path());
    LinesBox* box = AnalyseFirstFile(w);
    ASSERT_NE(box, nullptr);
    QMessageBox* question = AskToRepair(*box);
    ASSERT_NE(question, nullptr);
    // Changed while the question is open, so the offer rests on an analysis that no longer fits
    // the file. The added byte changes the length as well as the content.
    ByteString changed = WithJunk();
    changed.push_back('x');
    Write(file, changed);

    question->button(QMessageBox::Yes)->click();

    ASSERT_TRUE(WaitForLines(*box, QStringLiteral("Repair: not mended: ")))
        << box->text().toStdString();
    ASSERT_TRUE(RunsEnded());
    EXPECT_EQ(ReadWholeFile(file), changed);
    // No backup either: the change is noticed before anything is left in the folder.
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"junk.mp3"});
    EXPECT_TRUE(Offered(*box)) << "analysed again, the file can still be mended";
}

// The report of the file shown in the window follows its repair: 4096 bytes of junk make a
// kilobyte more in its size.
TEST(FileRepair, TheWindowReportsTheRepairedFileAfresh) {
    const TempFolder folder;
    // More than the usual 50 bytes, because the report gives whole kilobytes and so small a change
    // could leave that figure the same.
    Write(folder / "junk.mp3", WithJunk(4096));
    const WindowInFolder w(folder.path());
    LinesBox* box = AnalyseFirstFile(w);
    ASSERT_NE(box, nullptr);
    const QString before = w.ui.Text1->Text();
    QMessageBox* question = AskToRepair(*box);
    ASSERT_NE(question, nullptr);

    question->button(QMessageBox::Yes)->click();

    ASSERT_TRUE(WaitForLines(*box, QStringLiteral("No problems found.")))
        << box->text().toStdString();
    // Taken without another click, so it is what the window showed by itself. The click below
    // makes a new report to hold it against.
    const QString after = w.ui.Text1->Text();
    EXPECT_NE(after, before);
    ClickEntry(*w.ui.File1, 0);
    EXPECT_EQ(w.ui.Text1->Text(), after) << "the report is not that of the file as it is";
}

// A folder of two files a repair can mend, each in its own way, and a clean one between them.
class TotalRepair : public ::testing::Test {
protected:
    TotalRepair() {
        Write(folder / "a.mp3", WithJunk());
        Write(folder / "b.mp3", SealedLameStream());
        Write(folder / "c.mp3", WithWrongCount());
        w = std::make_unique<WindowInFolder>(folder.path());
    }

    // The total's box once its run has ended, and the question its Repair... asks.
    QMessageBox* askToRepair() {
        // Kept in the member for the tests to use; it stays null until this has been called. The
        // repair is asked for only after the analysis has ended.
        box = StartExactTotal(*w);
        if (box == nullptr || !WaitUntilEnded(*box)) {
            return nullptr;
        }
        return AskToRepair(*box);
    }

    const TempFolder folder;
    std::unique_ptr<WindowInFolder> w;
    ExactTotalBox* box = nullptr;
};

TEST_F(TotalRepair, MendsEveryMendableFileOnOneYes) {
    QMessageBox* question = askToRepair();
    ASSERT_NE(question, nullptr);
    auto* list = box->findChild<QListWidget*>(QStringLiteral("problemFiles"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    // The problems of both files are merged, so count-mismatch, which a.mp3 and c.mp3 share, is
    // named once. audio-changed stands in the list for a.mp3 but not here.
    EXPECT_EQ(question->text(), "Repair 2 files?\n\nThe repair would mend junk-in-audio, "
                                "count-mismatch (50 bytes removed; frames rewritten).\nEach "
                                "original is kept beside it as NAME.bak.");
    EXPECT_EQ(question->defaultButton(), question->button(QMessageBox::No));

    question->button(QMessageBox::Yes)->click();

    // Checked before the event loop runs again: the box must count as running from the click
    // itself, with Cancel in place of OK.
    EXPECT_TRUE(box->running());
    EXPECT_EQ(Button(*box, "button")->text(), "Cancel");
    EXPECT_FALSE(Offered(*box));
    ASSERT_TRUE(WaitUntilEnded(*box));
    ASSERT_TRUE(RunsEnded());
    EXPECT_EQ(LineOf(*box, "state"), "Mended 2 of 2 files.");
    EXPECT_EQ(Button(*box, "button")->text(), "OK");
    EXPECT_FALSE(Offered(*box)) << "nothing is left to mend";
    EXPECT_EQ(list->item(0)->text(),
              "a.mp3: junk-in-audio, count-mismatch, audio-changed [mended]");
    EXPECT_EQ(list->item(1)->text(), "c.mp3: count-mismatch [mended]");
    // b.mp3 is compared as well, since a clean file must come through unchanged; the folder
    // listing below shows that it got no backup.
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        EXPECT_EQ(ReadWholeFile(folder / name), SealedLameStream()) << name;
    }
    EXPECT_EQ(ReadWholeFile(folder / "a.mp3.bak"), WithJunk());
    EXPECT_EQ(ReadWholeFile(folder / "c.mp3.bak"), WithWrongCount());
    EXPECT_EQ(FolderNames(folder.path()),
              (std::vector<std::string>{"a.mp3", "a.mp3.bak", "b.mp3", "c.mp3", "c.mp3.bak"}));
}

TEST_F(TotalRepair, CancelStopsBetweenFilesAndLeavesTheRestUntouched) {
    const auto written = std::filesystem::last_write_time(folder / "c.mp3");
    QMessageBox* question = askToRepair();
    ASSERT_NE(question, nullptr);
    question->button(QMessageBox::Yes)->click();
    // The run exists as soon as the click on Yes returns. It must be connected before
    // WaitUntilEnded runs the event loop, or the first file could pass unseen.
    auto* run = box->findChild<RepairRun*>(QStringLiteral("repairRun"));
    ASSERT_NE(run, nullptr);
    int repaired = 0;
    // Cancel once the first file is done: the user's click between two files.
    QObject::connect(run, &RepairRun::fileRepaired, box, [this, &repaired] {
        ++repaired;
        Button(*box, "button")->click();
    });

    ASSERT_TRUE(WaitUntilEnded(*box));
    ASSERT_TRUE(RunsEnded());
    // Delivers what is still queued, so that a second file repaired after the cancel would raise
    // the counter before it is checked.
    QCoreApplication::processEvents();

    EXPECT_EQ(repaired, 1);
    EXPECT_EQ(LineOf(*box, "state"), "Stopped after 1 of 2 files: 1 mended.");
    EXPECT_TRUE(box->isVisible()) << "the box says where the repair stopped";
    EXPECT_EQ(ReadWholeFile(folder / "a.mp3"), SealedLameStream());
    EXPECT_EQ(ReadWholeFile(folder / "c.mp3"), WithWrongCount());
    // The content alone would not show that c.mp3 was written again with the same bytes.
    EXPECT_EQ(std::filesystem::last_write_time(folder / "c.mp3"), written);
    EXPECT_EQ(FolderNames(folder.path()),
              (std::vector<std::string>{"a.mp3", "a.mp3.bak", "b.mp3", "c.mp3"}));

    // What is left stays on offer, and asks for itself alone.
    QMessageBox* again = AskToRepair(*box);
    // The second question counts only c.mp3: one file, and no bytes removed, since the junk went
    // with a.mp3.
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->text().startsWith(QStringLiteral(
        "Repair 1 file?\n\nThe repair would mend count-mismatch (frames rewritten).")))
        << again->text().toStdString();
    again->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(WaitUntilEnded(*box));
    // Counts the second run alone, so it says 1 of 1 and not 2 of 2.
    EXPECT_EQ(LineOf(*box, "state"), "Mended 1 of 1 files.");
    EXPECT_EQ(ReadWholeFile(folder / "c.mp3"), SealedLameStream());
}

} // namespace
} // namespace quaverly::uitest
