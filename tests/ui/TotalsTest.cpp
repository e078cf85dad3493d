/*
 * Clicks through the window's totals run and compares a log of what the labels and the button
 * showed along the way. RunLog adds an entry when the button goes off or on and one for each pump
 * of the event loop, so the expected lists prove both the sums and that events are handled after
 * each file. Some tests use RunLog::during to change the folder, close the window or click a file
 * in the middle of a run. Files are written before WindowInFolder is built, because the window
 * starts on their folder.
 */
#include "FileOpens.h"
#include "Fixtures.h"
#include "Shown.h"
#include "WindowHarness.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace quaverly::uitest {
namespace {

using testing::TempFolder;

// a.mp3 249 s, b.mp3 500 s, c.mp3 999 s, 4,000,000 bytes each.
void WriteThreeFiles(const TempFolder& folder) {
    WriteMp3(folder / "a.mp3", k249Seconds);
    WriteMp3(folder / "b.mp3", k500Seconds);
    WriteMp3(folder / "c.mp3", k999Seconds);
}

// The run over WriteThreeFiles, worked out by hand: 249 s = 4 min 9 s, 749 s = 12 min 29 s,
// 1748 s = 29 min 8 s; 4e6 / 1024 = 3906.25, 8e6 / 1024 = 7812.5 (the half rounds up),
// 12e6 / 1024 = 11718.75.
std::vector<std::string> ThreeFileRun() {
    // The button goes off before the totals are reset, so the first entry shows the captions left
    // from before, here the initial ones. Each file then gives one pump with the sums so far, and
    // the button comes back on with the final totals.
    return {
        RunLog::Button(false, "Time", "Size"),
        RunLog::Pump(1, TimeLine("0:00:04:09"), SizeLine("3,906"), false),
        RunLog::Pump(2, TimeLine("0:00:12:29"), SizeLine("7,813"), false),
        RunLog::Pump(3, TimeLine("0:00:29:08"), SizeLine("11,719"), false),
        RunLog::Button(true, TimeLine("0:00:29:08"), SizeLine("11,719")),
    };
}

void RunTotals(const Controls& ui, RunLog& log) {
    log.start();
    // The run takes place inside the click, which returns when the run is over, so the log covers
    // all of it.
    QTest::mouseClick(ui.cmdAddTimes, Qt::LeftButton);
    log.stop();
}

TEST(Run, LabelsFollowEachFileWhileTheButtonIsDisabled) {
    const TempFolder folder;
    WriteThreeFiles(folder);
    const WindowInFolder w(folder.path());

    RunLog log(w.ui);
    RunTotals(w.ui, log);

    EXPECT_EQ(log.entries(), ThreeFileRun());
    // The labels show their last captions within a display frame, grown to fit them.
    for (const Label* label : {w.ui.lblTimeTotal, w.ui.lblSize}) {
        // text() can lag behind Caption(), so it is polled instead of compared once.
        QTRY_COMPARE(label->text(), label->Caption());
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
            << label->objectName().toStdString();
    }
}

TEST(Run, SecondRunStartsFromZero) {
    const TempFolder folder;
    WriteThreeFiles(folder);
    const WindowInFolder w(folder.path());

    RunLog first(w.ui);
    RunTotals(w.ui, first);
    RunLog second(w.ui);
    RunTotals(w.ui, second);

    std::vector<std::string> expected = ThreeFileRun();
    // Only the captions at the start differ from a first run. Had the old sum been kept, the first
    // pump would show 1748 + 249 = 1997 s, or 33 min 17 s, instead of 4 min 9 s.
    expected.front() = RunLog::Button(false, TimeLine("0:00:29:08"), SizeLine("11,719"));
    EXPECT_EQ(second.entries(), expected);
}

TEST(Run, EmptyListChangesNothing) {
    const TempFolder folder;
    WriteThreeFiles(folder);
    std::filesystem::create_directory(folder / "empty");
    // The folder is not empty, but a .txt file does not belong in the list, so the run has no
    // entries to add.
    WriteNoHeader(folder / "empty/notes.txt", 5000);
    const WindowInFolder w(folder.path());
    RunLog first(w.ui);
    RunTotals(w.ui, first);
    ASSERT_TRUE(w.ui.Dir1->setPath(folder / "empty"));

    RunLog second(w.ui);
    RunTotals(w.ui, second);

    // Not even a button change is logged: the button is never disabled. The front() in the message
    // is evaluated only on failure, when there is an entry to show.
    EXPECT_TRUE(second.entries().empty()) << second.entries().front();
    EXPECT_EQ(second.pumps(), 0);
    EXPECT_TRUE(w.ui.cmdAddTimes->isEnabled());
    EXPECT_EQ(w.ui.lblTimeTotal->Caption(), TimeLine("0:00:29:08"));
    EXPECT_EQ(w.ui.lblSize->Caption(), SizeLine("11,719"));
}

TEST(Run, FailedFilesAddWhatTheAnalyserHolds) {
    const TempFolder folder;
    WriteMp3(folder / "a.mp3", k249Seconds);
    WriteNoHeader(folder / "b no header.mp3", 5000); // opens, no header: 5000 bytes, 0 s
    testing::WriteFileStartingWith(folder / "c short.mp3", k249Seconds, 100); // shorter than the
                                                                              // head: 0, 0
    WriteMp3(folder / "d gone.mp3", k500Seconds);
    const WindowInFolder w(folder.path());
    // Proves that "d gone.mp3" was listed before it is removed, so the run really meets a file
    // that it cannot open.
    ASSERT_EQ(w.ui.File1->ListCount(), 4);
    std::filesystem::remove(folder / "d gone.mp3"); // listed, but cannot be opened: 0, 0

    RunLog log(w.ui);
    RunTotals(w.ui, log);

    // 4,005,000 / 1024 = 3911.13.
    const std::vector<std::string> expected{
        RunLog::Button(false, "Time", "Size"),
        RunLog::Pump(1, TimeLine("0:00:04:09"), SizeLine("3,906"), false),
        RunLog::Pump(2, TimeLine("0:00:04:09"), SizeLine("3,911"), false),
        RunLog::Pump(3, TimeLine("0:00:04:09"), SizeLine("3,911"), false),
        RunLog::Pump(4, TimeLine("0:00:04:09"), SizeLine("3,911"), false),
        RunLog::Button(true, TimeLine("0:00:04:09"), SizeLine("3,911")),
    };
    // A file that fails still gets its pump, and the totals before it stay: b adds only bytes, c
    // and d add nothing.
    EXPECT_EQ(log.entries(), expected);
}

TEST(Run, ListShrinkingDuringTheRunEndsQuietly) {
    const TempFolder folder;
    const std::string many = folder / "many";
    const std::string few = folder / "few";
    std::filesystem::create_directory(many);
    std::filesystem::create_directory(few);
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
        WriteMp3(many + "/" + name, k249Seconds);
    }
    WriteMp3(few + "/x.mp3", k999Seconds);
    WriteMp3(few + "/y.mp3", k500Seconds);
    const WindowInFolder w(many);

    RunLog log(w.ui);
    // Acts at the first pump, when a.mp3 is already counted. The run goes on at index 1, so x.mp3
    // at index 0 is passed over and its 999 s never enter the sum: 249 + 500 = 749 s.
    log.during(1, [&] { w.ui.Dir1->setPath(few); });
    RunTotals(w.ui, log);

    // The bound stays 3: entry 1 is now few/y.mp3 (500 s), entries 2 and 3 are past the end.
    const std::vector<std::string> expected{
        RunLog::Button(false, "Time", "Size"),
        RunLog::Pump(1, TimeLine("0:00:04:09"), SizeLine("3,906"), false),
        RunLog::Pump(2, TimeLine("0:00:12:29"), SizeLine("7,813"), false),
        RunLog::Pump(3, TimeLine("0:00:12:29"), SizeLine("7,813"), false),
        RunLog::Pump(4, TimeLine("0:00:12:29"), SizeLine("7,813"), false),
        RunLog::Button(true, TimeLine("0:00:12:29"), SizeLine("7,813")),
    };
    EXPECT_EQ(log.entries(), expected);
    EXPECT_EQ(ListedNames(*w.ui.File1), (std::vector<std::string>{"x.mp3", "y.mp3"}));
    EXPECT_EQ(w.ui.lblDir->text(), "few");
}

TEST(Run, ClosingTheWindowDuringTheRunStopsIt) {
    const TempFolder folder;
    WriteThreeFiles(folder);
    const WindowInFolder w(folder.path());

    RunLog log(w.ui);
    // Closing only schedules the window's deletion, since it carries WA_DeleteOnClose. The run
    // therefore returns before its window goes away.
    log.during(1, [&] { w.window()->close(); });
    RunTotals(w.ui, log);
    // No event loop runs between the test's statements, so the scheduled deletion has to be
    // carried out by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(w.window().isNull()) << "the window was not deleted on close";
    EXPECT_EQ(log.pumps(), 1) << "the run went on after the window closed";
    ASSERT_FALSE(log.entries().empty());
    EXPECT_EQ(log.entries().front(), RunLog::Button(false, "Time", "Size"));
    // The two entries are the button going off and pump 1. The button coming back on would have
    // added a third.
    EXPECT_EQ(log.entries().size(), 2U) << log.entries().back();
}

TEST(Run, ClickOnAFileDuringTheRunShowsItsReport) {
    const TempFolder folder;
    WriteThreeFiles(folder);
    const WindowInFolder w(folder.path());

    RunLog log(w.ui);
    // Row 2 is c.mp3, which the run has not reached yet. Analysing it for the report must leave
    // the running totals alone, so the log below has to equal that of an undisturbed run.
    log.during(1, [&] { ClickEntry(*w.ui.File1, 2); });
    RunTotals(w.ui, log);

    EXPECT_EQ(log.entries(), ThreeFileRun());
    EXPECT_EQ(w.ui.File1->ListIndex(), 2);
    const QStringList lines = w.ui.Text1->Text().split(QStringLiteral("\r\n"));
    // Guards the access to lines[3] below.
    ASSERT_GE(lines.size(), 4) << w.ui.Text1->Text().toStdString();
    EXPECT_EQ(lines[0], "Results:");
    EXPECT_EQ(lines[1], "c.mp3");
    // 999 s = 16 min 39 s.
    EXPECT_EQ(lines[3], "Length: 999 seconds (" + Clocked("00:16:39") + ")");
}

TEST(Run, AltTStartsTheRun) {
    const TempFolder folder;
    WriteThreeFiles(folder);
    const WindowInFolder w(folder.path());
    // The window must be active, or Alt+T would not trigger the shortcut.
    QApplication::setActiveWindow(w.window());
    ASSERT_TRUE(testing::WaitUntilActive(w.window()));

    QTest::keyClick(w.window(), Qt::Key_T, Qt::AltModifier);

    QTRY_COMPARE(w.ui.lblSize->Caption(), SizeLine("11,719"));
    EXPECT_EQ(w.ui.lblTimeTotal->Caption(), TimeLine("0:00:29:08"));
    QTRY_VERIFY(w.ui.cmdAddTimes->isEnabled());
}

#ifndef _WIN32 // the opens are counted with Linux's inotify
// The read-ahead opens the files after the one the run holds, and the run adopts each of them:
// every file of the list is opened once in all, none by the run again.
TEST(Run, OpensEachListedFileOnce) {
    const TempFolder folder;
    std::map<std::string, int> expected;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "f.mp3"}) {
        WriteMp3(folder / name, k249Seconds);
        expected[name] = 1;
    }
    const WindowInFolder w(folder.path());
    // The watch starts after the window is built, so opens made while the list was filled are not
    // counted.
    testing::FileOpens opens(folder.path());
    ASSERT_TRUE(opens.watching());

    RunLog log(w.ui);
    RunTotals(w.ui, log);

    // Comparing whole maps catches a file opened twice, one never opened and one that was not
    // expected.
    EXPECT_EQ(opens.take().opens, expected);
}
#endif

} // namespace
} // namespace quaverly::uitest
