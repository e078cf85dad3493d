/*
 * Drives the exact analysis of MPEG audio through the real window, from the context menus and
 * shortcuts that start it to the boxes that show its result. A test writes its files into a
 * temporary folder, opens a window on that folder, starts a run and reads labels, lists and
 * buttons by object name. The files must exist before the window is built, because the tests click
 * entries of the list right after. Runs work on the global thread pool, so a test waits for the
 * box or the pool before it trusts a final text. Sparse files of a terabyte hold a run open for
 * the tests of stopping and closing, and the last tests call the run function directly, without a
 * window.
 */
#include "ExactBoxes.h"
#include "ExactFileBox.h"
#include "ExactRuns.h"
#include "ExactTotalBox.h"
#include "FileOpens.h"
#include "Fixtures.h"
#include "LinesBox.h"
#include "LocaleSeparators.h"
#include "PathNames.h"
#include "Shown.h"
#include "StreamFixtures.h"
#include "WindowHarness.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace quaverly::uitest {
namespace {

using testing::Cbr50;
using testing::Stream;
using testing::TempFolder;

// Cbr50: 50 frames of 1152 samples at 44100 Hz, 1306 ms. The plain analysis of its first
// header makes a report of its own; the exact one counts the frames.
void WriteCbr50(const std::string& path) {
    Stream stream;
    Cbr50(stream).write(path);
}

// Cbr50 at the start of a sparse file of a terabyte: read to its end, it would keep a run busy
// for minutes, so a run that ends soon after a stop request shows that the request was heeded.
void WriteEndlessFile(const std::string& path) {
    Stream stream;
    // The shift is done in 64 bits, since 1 << 40 would overflow an int. The fixture's frames lie
    // at offset 0, so the file begins as valid audio and the run gets past its first header.
    testing::WriteFile(path, std::int64_t{1} << 40, {{0, Cbr50(stream).data()}});
}

// Cbr50 cut 100 bytes into its last frame.
void WriteCutCbr50(const std::string& path) {
    Stream stream;
    testing::ByteString bytes = Cbr50(stream).data();
    // Fifty frames of 417 bytes make 20850 bytes, so 20750 remain. The last frame starts at 49 x
    // 417 = 20433 and keeps 317 of its 417 bytes, which leaves its header readable and its end
    // missing.
    bytes.resize(bytes.size() - 100);
    Stream cut;
    cut.bytes(bytes).write(path);
}

// Sends the control a context menu request as a right click would and waits for the popup with the
// given object name. The request carries both the local and the screen position. Returns null if
// no such menu shows in time; the caller doesn't own the menu and closes it itself. sendEvent
// returns only when the handler has finished, so this relies on a menu that opens without
// blocking.
QMenu* OpenMenu(QWidget& control, const QPoint& at, const char* name) {
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, control.mapToGlobal(at));
    QCoreApplication::sendEvent(&control, &request);
    QMenu* menu = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        // A popup menu is a window of its own, so it is looked for among the top-level widgets and
        // not among the control's children. Hidden menus of the same name are passed over.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String(name) && window->isVisible()) {
                menu = qobject_cast<QMenu*>(window);
            }
        }
        return menu != nullptr;
    });
    return shown ? menu : nullptr;
}

// Finds a menu entry by its plain caption: "E&xact analysis\tCtrl+E" would match "Exact analysis".
// The whole caption must match, and the result is null when no entry does, so callers assert
// before they use it.
QAction* Entry(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        // "&Copy\tCtrl+C": the caption before the shortcut, without its access key mark.
        if (action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == text) {
            return action;
        }
    }
    return nullptr;
}

// A window on a folder with two files: entry 0 is "Morning Walk.mp3" with 50 frames, entry 1 is
// "silence.mp3" without an MPEG header. The tests rely on these indexes.
class ReportMenu : public ::testing::Test {
protected:
    ReportMenu() {
        // The files are written before the window is made, so that its list already holds them
        // when it first shows.
        WriteCbr50(folder / "Morning Walk.mp3");
        WriteNoHeader(folder / "silence.mp3", 5000);
        w = std::make_unique<WindowInFolder>(folder.path());
    }

    // The request goes to the viewport, the child widget that covers the text area and gets the
    // mouse events there, not to the text box around it.
    QMenu* openMenu() {
        TextBox& box = *w->ui.Text1;
        return OpenMenu(*box.viewport(), box.viewport()->rect().center(), "reportMenu");
    }

    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // goes first and doesn't outlive the folder it was opened on.
    const TempFolder folder;
    std::unique_ptr<WindowInFolder> w;
};

TEST_F(ReportMenu, OffersCopyingAndTheExactAnalysisWithItsShortcut) {
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);

    EXPECT_NE(Entry(*menu, QStringLiteral("Copy")), nullptr);
    QAction* exact = Entry(*menu, QStringLiteral("Exact analysis"));
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_TRUE(exact->isShortcutVisibleInContextMenu());
    // No entry of the file list has been clicked, so there is no reported file to analyse. The
    // next test clicks one and expects the same entry to be enabled.
    EXPECT_FALSE(exact->isEnabled()) << "no report is shown yet";
    EXPECT_EQ(menu->font(), w->window()->font()) << "the desktop's font, not the window's";
    menu->close();
}

TEST_F(ReportMenu, ShowsTheExactLinesOfTheReportedFileAndLeavesTheReportAsItIs) {
    ClickEntry(*w->ui.File1, 0);
    // Kept to compare at the end: the exact result belongs in its own box and must not change a
    // character of the report.
    const QString report = w->ui.Text1->Text();
    ASSERT_TRUE(report.startsWith(QStringLiteral("Results:\r\nMorning Walk.mp3\r\n")));
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    QAction* exact = Entry(*menu, QStringLiteral("Exact analysis"));
    ASSERT_NE(exact, nullptr);
    ASSERT_TRUE(exact->isEnabled());

    exact->trigger();
    // trigger() runs the action directly and not by way of the menu, so the popup would stay open
    // over the window if it were not closed here.
    menu->close();

    LinesBox* box = WaitForExactFile(*w->window());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Exact analysis");
    const QStringList lines = box->text().split(QLatin1Char('\n'));
    // Guards the indexed reads below, which would go out of range on a shorter text, and shows the
    // text that came instead.
    ASSERT_GE(lines.size(), 6) << box->text().toStdString();
    EXPECT_EQ(lines[0], "Morning Walk.mp3");
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Exact length: ")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("(1306 ms)"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Exact frames: 50 x 1152 samples at 44100 Hz")))
        << lines[3].toStdString();
    EXPECT_TRUE(box->text().contains(QStringLiteral("First frame at: 0x0 (byte 0)")));
    // The blank line before the verdict is part of the check: it separates the figures from the
    // list of problems, or from this sentence when there are none.
    EXPECT_TRUE(box->text().endsWith(QStringLiteral("\n\nNo problems found.")))
        << box->text().toStdString();
    EXPECT_EQ(box->font(), w->window()->font());
    const auto* shownLines = box->findChild<QLabel*>(QStringLiteral("lines"));
    ASSERT_NE(shownLines, nullptr);
    EXPECT_FALSE(shownLines->wordWrap()) << "lines that fit the screen are broken";
    EXPECT_EQ(box->palette().color(QPalette::Window), QColor(210, 236, 255));
    EXPECT_EQ(w->ui.Text1->Text(), report) << "the report box keeps its thirteen lines";

    // A QPointer turns null when its object is destroyed, so it can tell a deleted box from a
    // hidden one, where a plain pointer would dangle.
    const QPointer<LinesBox> shown(box);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // its OK button has the focus
    // Deletion asked for with deleteLater waits for the event loop, which isn't running here.
    // Sending the pending deletions by hand lets the next line see the result at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull()) << "Enter left the box open";
}

TEST_F(ReportMenu, TheShortcutAnalysesTheShownFileFromAnywhereInTheWindow) {
    ClickEntry(*w->ui.File1, 1);
    // A window shortcut fires only while its window is active, so the test waits for that before
    // it presses the key.
    QApplication::setActiveWindow(w->window());
    ASSERT_TRUE(testing::WaitUntilActive(w->window()));
    // The focus goes to a control that has nothing to do with the report, to show that the
    // shortcut belongs to the whole window and not just to the report box.
    w->ui.Drive1->setFocus();

    QTest::keyClick(w->ui.Drive1, Qt::Key_E, Qt::ControlModifier);

    LinesBox* box = WaitForExactFile(*w->window());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(
        box->text().startsWith("silence.mp3\n\nExact analysis: no MPEG audio frames found\n"))
        << box->text().toStdString();
}

// The file lacks the last 100 bytes of its 50th frame. The problem must stand as the last line,
// with its code in front and the frame's offset in decimal and hexadecimal, and take the place of
// the sentence that reports no problems.
TEST(ExactAnalysisBox, ListsTheProblemsOfTheFileOneLineEachWithItsCode) {
    const TempFolder folder;
    WriteCutCbr50(folder / "cut.mp3");
    const WindowInFolder w(folder.path());
    ClickEntry(*w.ui.File1, 0);
    const QString report = w.ui.Text1->Text();
    QApplication::setActiveWindow(w.window());
    ASSERT_TRUE(testing::WaitUntilActive(w.window()));

    QTest::keyClick(w.window(), Qt::Key_E, Qt::ControlModifier);

    LinesBox* box = WaitForExactFile(*w.window());
    ASSERT_NE(box, nullptr);
    const QStringList lines = box->text().split(QLatin1Char('\n'));
    // The 50th frame starts at 49 x 417 bytes.
    EXPECT_EQ(lines.last(), "truncated: the stream ends inside the frame at byte 20433 (0x4FD1): "
                            "100 bytes are missing")
        << box->text().toStdString();
    EXPECT_FALSE(box->text().contains(QStringLiteral("No problems found.")));
    EXPECT_EQ(w.ui.Text1->Text(), report) << "the report box keeps its thirteen lines";
}

// The Xing frame's counts match the file's size: only a whole read sees the zeroed block.
TEST(ExactAnalysisBox, ReadsTheWholeFileWhateverItsXingFrameSays) {
    const TempFolder folder;
    testing::ByteString bytes = testing::XingVbrStream().data();
    // Overwrites bytes 5000 to 9095 and leaves the size as it was, so neither the Xing frame nor
    // the file length gives the damage away.
    std::fill_n(bytes.begin() + 5000, 4096, 0);
    testing::Stream().bytes(bytes).write(folder / "zeroed.mp3");
    const WindowInFolder w(folder.path());
    ClickEntry(*w.ui.File1, 0);
    QApplication::setActiveWindow(w.window());
    ASSERT_TRUE(testing::WaitUntilActive(w.window()));

    QTest::keyClick(w.window(), Qt::Key_E, Qt::ControlModifier);

    LinesBox* box = WaitForExactFile(*w.window());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QStringLiteral("\njunk-in-audio: ")))
        << box->text().toStdString();
    EXPECT_FALSE(box->text().contains(QStringLiteral("No problems found.")));
}

// Once a file is reported, the analysis must follow the report and not the file list: the list now
// shows an empty folder, yet the box has to name "Morning Walk.mp3".
TEST_F(ReportMenu, AnalysesTheReportedFileAfterTheFolderChanged) {
    ClickEntry(*w->ui.File1, 0);
    std::filesystem::create_directory(folder / "Empty");
    ASSERT_TRUE(w->ui.Dir1->setPath(folder / "Empty"));

    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    QAction* exact = Entry(*menu, QStringLiteral("Exact analysis"));
    ASSERT_NE(exact, nullptr);
    exact->trigger();
    menu->close();

    LinesBox* box = WaitForExactFile(*w->window());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Morning Walk.mp3\n\nExact length: ")))
        << box->text().toStdString();
}

TEST(TotalsMenu, GivesTheExactTotalOfTheListedFiles) {
    const TempFolder folder;
    WriteCbr50(folder / "a.mp3");
    WriteCbr50(folder / "b.mp3");
    WriteNoHeader(folder / "c.mp3", 5000);
    const WindowInFolder w(folder.path());
    // Both labels must offer the same menu, so the whole course is run once from each of them.
    for (Label* label : {w.ui.lblTimeTotal, w.ui.lblSize}) {
        QMenu* menu = OpenMenu(*label, label->rect().center(), "totalsMenu");
        ASSERT_NE(menu, nullptr);
        QAction* exact = Entry(*menu, QStringLiteral("Exact total"));
        ASSERT_NE(exact, nullptr);
        EXPECT_EQ(exact->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
        EXPECT_EQ(menu->font(), w.window()->font()) << "the desktop's font, not the window's";

        exact->trigger();
        menu->close();

        auto* box = WaitForBox<ExactTotalBox>(*w.window(), "exactTotalMessage");
        ASSERT_NE(box, nullptr);
        // The box appears as soon as the run starts, so its lines are final only after this wait.
        ASSERT_TRUE(WaitUntilEnded(*box));
        EXPECT_EQ(box->windowTitle(), "Exact total");
        EXPECT_EQ(box->font(), w.window()->font());
        const auto* name = box->findChild<QLabel*>(QStringLiteral("name"));
        ASSERT_NE(name, nullptr);
        // canonical() resolves symbolic links, so the expected name is that of the real folder
        // even where the temporary path leads through a link.
        EXPECT_EQ(name->toolTip().toStdString(),
                  NameOfPath(std::filesystem::canonical(folder.path())));
        EXPECT_EQ(LineOf(*box, "progress"), "Files read: 3 of 3");
        EXPECT_TRUE(LineOf(*box, "total").startsWith(QStringLiteral("Exact total: ")));
        // The two files with audio play 1306.122 ms each, 2612.245 ms together, shown as 2612. The
        // file without a header adds nothing to the time, but counts as read and as the one file
        // with a problem.
        EXPECT_TRUE(
            LineOf(*box, "total").endsWith(QStringLiteral("(2612 ms) over 2 files with audio")))
            << LineOf(*box, "total").toStdString();
        EXPECT_EQ(LineOf(*box, "problemCount"), "Files with problems: 1 of 3");
        EXPECT_EQ(LineOf(*box, "state"), "Done.");
        // The box is a child of the window, and deleting it takes it out of the window's children
        // at once. Left there, the wait in the next turn could find this finished box and pass
        // without a new run.
        delete box;
    }
    EXPECT_EQ(w.ui.lblTimeTotal->Caption(), "Time") << "the plain totals stay as they were";
    EXPECT_EQ(w.ui.lblSize->Caption(), "Size");
}

TEST(TotalsMenu, AddsTheFilesExactLengthsUnroundedAndRoundsTheSumOnce) {
    // Five frames of 1152 samples at 44100 Hz play 130.612 ms: rounded one by one, four of
    // them would make 524 ms; their true sum is 522.449 ms.
    const TempFolder folder;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
        Stream stream;
        stream.frames(testing::kL3At128k, 417, 5).write(folder / name);
    }
    const WindowInFolder w(folder.path());
    ExactTotalBox* box = StartExactTotal(w);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitUntilEnded(*box));

    // The expected time is put together with the system's own separators, since the box writes
    // "0:00" and the 522 thousandths in the user's format. A fixed string would fail under another
    // locale.
    EXPECT_EQ(LineOf(*box, "total"),
              QStringLiteral("Exact total: %1 (522 ms) over 4 files with audio")
                  .arg(Clocked(QStringLiteral("0:00")) +
                       QString::fromStdString(SystemSeparators().decimal) + QStringLiteral("522")));
}

TEST(TotalsMenu, ListsTheFilesThatHaveProblemsAndOpensTheOneChosen) {
    const TempFolder folder;
    WriteCbr50(folder / "a.mp3");
    WriteCutCbr50(folder / "b.mp3");
    WriteNoHeader(folder / "c.mp3", 5000);
    WriteCbr50(folder / "d.mp3");
    const WindowInFolder w(folder.path());
    ExactTotalBox* box = StartExactTotal(w);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitUntilEnded(*box));

    EXPECT_EQ(LineOf(*box, "problemCount"), "Files with problems: 2 of 4");
    auto* list = box->findChild<QListWidget*>(QStringLiteral("problemFiles"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // Guards the two item() calls below, which return null for a row that doesn't exist.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "b.mp3: truncated");
    EXPECT_EQ(list->item(1)->text(), "c.mp3: no-audio");

    // A click on a row, as a user makes it: the file is selected and reported.
    for (const auto& [row, index, reported] :
         {std::tuple{1, 2, "Data Not Available"}, std::tuple{0, 1, "Results:\r\nb.mp3\r\n"}}) {
        // Rows of this list count only the files with problems, while ListIndex counts the whole
        // folder: row 1 is c.mp3 at index 2, row 0 is b.mp3 at index 1. Item rectangles are in
        // viewport coordinates, so the click is sent to the viewport.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        EXPECT_EQ(w.ui.File1->ListIndex(), index) << "row " << row;
        EXPECT_TRUE(w.ui.Text1->Text().startsWith(QString::fromLatin1(reported)))
            << w.ui.Text1->Text().toStdString();
    }
}

// The box lies over the report, as a window system that centres it on the window puts it:
// choosing a file moves it off the report that then shows, and keeps it on the screen.
TEST(TotalsMenu, ChoosingAFileMovesTheBoxOffItsReport) {
    const TempFolder folder;
    WriteCutCbr50(folder / "b.mp3");
    const WindowInFolder w(folder.path());
    ExactTotalBox* box = StartExactTotal(w);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitUntilEnded(*box));
    const TextBox& report = *w.ui.Text1;
    // Taken in screen coordinates, because the box is a window of its own and move() and
    // frameGeometry() work in those.
    const QRect reportOnScreen(report.mapToGlobal(QPoint(0, 0)), report.size());
    box->move(reportOnScreen.center() - box->rect().center());
    // Without a real overlap at the start, the check after the click would pass even if the box
    // had not moved.
    ASSERT_TRUE(box->frameGeometry().intersects(reportOnScreen));
    auto* list = box->findChild<QListWidget*>(QStringLiteral("problemFiles"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());

    EXPECT_TRUE(report.Text().startsWith(QStringLiteral("Results:\r\nb.mp3\r\n")));
    EXPECT_FALSE(box->frameGeometry().intersects(reportOnScreen))
        << "the box still covers the report";
    // Moving off the report must not push part of the box, its frame included, beyond the usable
    // area of its screen.
    EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()));
}

// The third of four files can't be finished, which freezes the run at a known point. The short
// d.mp3 behind it isn't counted, whether or not it has been read: the figures advance in list
// order, so they stay at 2 of 4 before and after the stop.
TEST(TotalsMenu, ShowsTheFilesDoneAsTheyComeAndCancelSaysWhereTheRunStopped) {
    const TempFolder folder;
    WriteCbr50(folder / "a.mp3");
    WriteCbr50(folder / "b.mp3");
    WriteEndlessFile(folder / "c.mp3");
    WriteCbr50(folder / "d.mp3");
    const WindowInFolder w(folder.path());
    ExactTotalBox* box = StartExactTotal(w);
    ASSERT_NE(box, nullptr) << "the box shows at once";

    ASSERT_TRUE(QTest::qWaitFor(
        [box] { return LineOf(*box, "progress") == QStringLiteral("Files read: 2 of 4"); }, 20000))
        << LineOf(*box, "progress").toStdString();
    EXPECT_TRUE(box->running()) << "the run cannot have read a terabyte yet";
    EXPECT_TRUE(LineOf(*box, "total").endsWith(QStringLiteral("(2612 ms) over 2 files with audio")))
        << LineOf(*box, "total").toStdString();
    // The second number is the count of files read so far, not of those listed, so it says 2 here
    // and not 4.
    EXPECT_EQ(LineOf(*box, "problemCount"), "Files with problems: 0 of 2");
    ClickEntry(*w.ui.File1, 3);
    EXPECT_TRUE(w.ui.Text1->Text().startsWith(QStringLiteral("Results:\r\nd.mp3\r\n")))
        << "the window stays usable during the run";
    QTest::keyClick(w.window(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    // Comparing the whole list with the one known pointer rules out both a second box and a
    // replacement of the first.
    EXPECT_EQ(w.window()->findChildren<ExactTotalBox*>(), QList<ExactTotalBox*>{box})
        << "asked again during the run, the window started a second one";

    // Escape has two meanings: during the run it stops the run and leaves the box open, and after
    // that a second press closes the box.
    QTest::keyClick(box, Qt::Key_Escape);

    // Checked without a wait: the box must count itself as stopped within the key press, even if a
    // worker is still leaving its file.
    EXPECT_FALSE(box->running());
    EXPECT_TRUE(box->isVisible()) << "the box says where the run stopped";
    EXPECT_EQ(LineOf(*box, "state"), "Stopped after 2 of 4 files.");
    // The stop must reach into the file being read. If it were looked at only between files, the
    // worker would go on through the terabyte and this wait would run out.
    EXPECT_TRUE(RunsEnded()) << "the file being read goes on after the stop";
    EXPECT_EQ(LineOf(*box, "progress"), "Files read: 2 of 4");
    const QPointer<ExactTotalBox> shown(box);
    QTest::keyClick(box, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull()) << "Escape after the stop left the box open";
}

TEST(TotalsMenu, TheCancelButtonStopsTheRun) {
    const TempFolder folder;
    WriteEndlessFile(folder / "a.mp3");
    const WindowInFolder w(folder.path());
    ExactTotalBox* box = StartExactTotal(w);
    ASSERT_NE(box, nullptr);
    auto* button = box->findChild<QPushButton*>(QStringLiteral("button"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Cancel");

    // click() runs the handler before it returns, so the state line and the new caption are
    // expected at once, with no wait between.
    button->click();

    EXPECT_EQ(LineOf(*box, "state"), "Stopped after 0 of 1 files.");
    EXPECT_EQ(button->text(), "OK");
    EXPECT_TRUE(RunsEnded());
}

// A box of an exact run over a file too large to end soon: it shows at once, in front and with
// the keyboard, also where no window manager would hand it over, and busy; Escape, wherever the
// focus is in it, stops the run, and the box stays to say so.
struct RunningBoxCase {
    // Ends up as the suffix of the generated test name, so it may hold only letters, digits and
    // underscores, and must differ from row to row.
    const char* name;
    QKeyCombination shortcut;
    const char* box;
    const char* button;
};

// GoogleTest finds this by argument type and uses it to print the parameter in its output. Without
// it the struct would appear as raw bytes.
void PrintTo(const RunningBoxCase& row, std::ostream* out) {
    *out << row.name;
}

// The two boxes share their behaviour but not their object names, so each row gives the shortcut
// that starts the run, the box to wait for and the button inside it.
const RunningBoxCase kRunningBoxes[] = {
    {"ExactAnalysisOfAFile", Qt::ControlModifier | Qt::Key_E, "exactAnalysisMessage", "okButton"},
    {"ExactTotalOfAFolder", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_E,
     "exactTotalMessage", "button"},
};

class RunningBox : public ::testing::TestWithParam<RunningBoxCase> {};

TEST_P(RunningBox, ShowsAtOnceWithTheKeyboardAndEscapeStopsTheRun) {
    const RunningBoxCase& row = GetParam();
    const TempFolder folder;
    WriteEndlessFile(folder / "large.mp3");
    const WindowInFolder w(folder.path());
    ClickEntry(*w.ui.File1, 0);
    QApplication::setActiveWindow(w.window());
    ASSERT_TRUE(testing::WaitUntilActive(w.window()));

    QTest::keyClick(w.window(), row.shortcut.key(), row.shortcut.keyboardModifiers());

    // Looked up as a QDialog, the base both box types have in common, so that one test body serves
    // both rows. The object name tells them apart.
    auto* box = WaitForBox<QDialog>(*w.window(), row.box);
    ASSERT_NE(box, nullptr);
    // Not qWaitForWindowActive, which counts a box as active while its window is. The offscreen
    // platform hands every new window the keyboard: OnAnXServer.ExactBoxesTakeTheKeyboard looks at
    // an X server that does not.
    EXPECT_TRUE(QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }))
        << "the box has not got the keyboard";
    auto* button = box->findChild<QPushButton*>(QString::fromLatin1(row.button));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Cancel");
    for (const QPushButton* any : box->findChildren<QPushButton*>()) {
        EXPECT_EQ(any->height(), w.ui.Command1->height())
            << any->objectName().toStdString() << " is not as high as the window's buttons";
    }
    EXPECT_EQ(box->cursor().shape(), Qt::BusyCursor);
    // With no time to wait, waitForDone returns false only while a worker is busy. If the run had
    // not started, the check after Escape would pass without proving anything.
    ASSERT_FALSE(QThreadPool::globalInstance()->waitForDone(0)) << "the run has not started";

    // The key goes to whichever widget has the focus, as a real key press would, so Escape has to
    // work from there and not only when the dialog itself receives it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    EXPECT_TRUE(RunsEnded()) << "the file being read goes on after the stop";
    // RunsEnded blocks this thread without handling events, so anything the worker posted to the
    // box on ending is delivered only during this wait.
    EXPECT_TRUE(QTest::qWaitFor([button] { return button->text() == QStringLiteral("OK"); }));
    EXPECT_TRUE(box->isVisible()) << "the box says where the run stopped";
    EXPECT_NE(box->cursor().shape(), Qt::BusyCursor);
}

TEST_P(RunningBox, ClosedByTheWindowSystemItStopsTheRunAndGoes) {
    const RunningBoxCase& row = GetParam();
    const TempFolder folder;
    WriteEndlessFile(folder / "large.mp3");
    const WindowInFolder w(folder.path());
    ClickEntry(*w.ui.File1, 0);
    QApplication::setActiveWindow(w.window());
    ASSERT_TRUE(testing::WaitUntilActive(w.window()));
    QTest::keyClick(w.window(), row.shortcut.key(), row.shortcut.keyboardModifiers());
    // Held as a QPointer because the box is expected to be destroyed below, and a plain pointer
    // could not be tested after that.
    const QPointer<QDialog> box = WaitForBox<QDialog>(*w.window(), row.box);
    ASSERT_FALSE(box.isNull());

    // Unlike Escape, which leaves the box open to say where the run stopped, closing the box must
    // both stop the run and delete the box.
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(box.isNull()) << "the box stayed";
    EXPECT_TRUE(RunsEnded());
}

// Names the tests after their row, as in
// Boxes/RunningBox.ShowsAtOnceWithTheKeyboardAndEscapeStopsTheRun/ExactTotalOfAFolder, where
// GoogleTest would otherwise number them.
INSTANTIATE_TEST_SUITE_P(Boxes, RunningBox, ::testing::ValuesIn(kRunningBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExactAnalysisBox, ShowsThatItReadsAndOnCancelThatItStopped) {
    const TempFolder folder;
    WriteEndlessFile(folder / "large.mp3");
    const WindowInFolder w(folder.path());
    ClickEntry(*w.ui.File1, 0);
    QApplication::setActiveWindow(w.window());
    ASSERT_TRUE(testing::WaitUntilActive(w.window()));
    QTest::keyClick(w.window(), Qt::Key_E, Qt::ControlModifier);
    auto* box = WaitForBox<ExactFileBox>(*w.window(), "exactAnalysisMessage");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->running());
    EXPECT_EQ(box->text(), "large.mp3\n\nReading the whole file...");
    const auto* busy = box->findChild<QProgressBar*>(QStringLiteral("busy"));
    ASSERT_NE(busy, nullptr);
    EXPECT_TRUE(busy->isVisible());
    // A progress bar whose maximum is 0 only shows that something is going on. A positive maximum
    // and value mean that the box has learnt the size of the work and is being told how much is
    // done.
    EXPECT_TRUE(QTest::qWaitFor([busy] { return busy->maximum() > 0 && busy->value() > 0; }, 20000))
        << "the bar does not show how far the read has got";
    ClickEntry(*w.ui.File1, 0);
    QTest::keyClick(w.window(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(w.window()->findChildren<ExactFileBox*>(), QList<ExactFileBox*>{box})
        << "asked again during the run, the window started a second one";

    // The object name stays okButton throughout; during the run the same button says Cancel and
    // stops the read.
    box->findChild<QPushButton*>(QStringLiteral("okButton"))->click();

    // Here the end is waited for: the file's box stays running until the event loop has brought it
    // the end of its run.
    ASSERT_TRUE(QTest::qWaitFor([box] { return !box->running(); }, 20000));
    EXPECT_EQ(box->text(), "large.mp3\n\nExact analysis: stopped before the end of the file");
    EXPECT_FALSE(busy->isVisible());
    // The button exists but has to stay hidden: a read that was broken off gives no full list of
    // problems to act on.
    EXPECT_FALSE(box->findChild<QPushButton*>(QStringLiteral("repairButton"))->isVisible());
    EXPECT_TRUE(RunsEnded());
}

// Closing the window stops an exact run, however large the file it is reading.
struct ClosingCase {
    const char* name;
    QKeyCombination shortcut;
};

void PrintTo(const ClosingCase& row, std::ostream* out) {
    *out << row.name;
}

const ClosingCase kClosings[] = {
    {"TheReportedFile", Qt::ControlModifier | Qt::Key_E},
    {"TheFolderTotal", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_E},
};

class ClosingTheWindow : public ::testing::TestWithParam<ClosingCase> {};

// The window is held by a pointer so that it can be destroyed in the middle of the run. The pool
// outlives the window, so a run that didn't heed the closing would still be busy when RunsEnded
// gives up after 20 seconds.
TEST_P(ClosingTheWindow, StopsTheExactRunInsideALargeFile) {
    const TempFolder folder;
    WriteEndlessFile(folder / "large.mp3");
    auto w = std::make_unique<WindowInFolder>(folder.path());
    ClickEntry(*w->ui.File1, 0);
    QApplication::setActiveWindow(w->window());
    ASSERT_TRUE(testing::WaitUntilActive(w->window()));
    QTest::keyClick(w->window(), GetParam().shortcut.key(),
                    GetParam().shortcut.keyboardModifiers());
    // Makes sure there is a run to stop; otherwise the wait at the end would succeed at once on an
    // idle pool.
    ASSERT_FALSE(QThreadPool::globalInstance()->waitForDone(0)) << "no run started";

    w->window()->close();
    w.reset();

    EXPECT_TRUE(RunsEnded());
    // Handles whatever the worker posted before it ended, so that a callback still reaching for
    // the destroyed window would show up in this test and not in a later one.
    QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(Runs, ClosingTheWindow, ::testing::ValuesIn(kClosings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TotalsMenu, ClosingTheWindowDuringARunEndsItQuietly) {
    const TempFolder folder;
    // Many short files instead of one endless one, so that results can keep arriving while the
    // window goes away.
    for (int i = 0; i < 200; ++i) {
        WriteCbr50(folder / ("Track " + std::to_string(i) + ".mp3"));
    }
    auto w = std::make_unique<WindowInFolder>(folder.path());
    QApplication::setActiveWindow(w->window());
    ASSERT_TRUE(testing::WaitUntilActive(w->window()));
    QTest::keyClick(w->window(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);

    w.reset(); // closes and deletes the window while the worker reads

    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::processEvents();
}

// A name far wider than the screen: the box elides it in the middle and keeps it whole in its
// tooltip and its text, and stays inside the screen.
struct LongNameCase {
    const char* name;
    QKeyCombination shortcut;
    const char* box;
    bool namesTheFolder; // or the file
};

void PrintTo(const LongNameCase& row, std::ostream* out) {
    *out << row.name;
}

const LongNameCase kLongNames[] = {
    {"ExactAnalysisOfAFile", Qt::ControlModifier | Qt::Key_E, "exactAnalysisMessage", false},
    {"ExactTotalOfAFolder", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_E,
     "exactTotalMessage", true},
};

class LongName : public ::testing::TestWithParam<LongNameCase> {};

TEST_P(LongName, IsElidedInTheMiddleAndTheBoxFitsTheScreen) {
    const TempFolder top;
    // 6 + 240 + 4 = 250 characters, far wider than a screen but still below the 255 bytes that
    // common file systems allow for one name.
    const std::string long250 = "Begin " + std::string(240, 'w') + " end";
    std::filesystem::create_directory(top / long250);
    const std::string folder = top / long250;
    // Drops " end" and adds ".mp3", which gives 250 characters again. The folder and the file
    // differ only in their last four characters, and that is how the tooltip check below tells
    // which of them a box names.
    const std::string file = long250.substr(0, 246) + ".mp3";
    WriteCbr50(folder + "/" + file);
    const WindowInFolder w(folder);
    ClickEntry(*w.ui.File1, 0);
    QApplication::setActiveWindow(w.window());
    ASSERT_TRUE(testing::WaitUntilActive(w.window()));

    QTest::keyClick(w.window(), GetParam().shortcut.key(), GetParam().shortcut.keyboardModifiers());

    auto* box = WaitForBox<QDialog>(*w.window(), GetParam().box);
    ASSERT_NE(box, nullptr);
    // The box is measured in its final state: first the workers end, then the pending events bring
    // the result into the box. Its longer lines could still change the width.
    ASSERT_TRUE(RunsEnded());
    QCoreApplication::processEvents();
    const QRect screen = box->screen()->availableGeometry();
    EXPECT_LE(box->frameGeometry().width(), screen.width());
    const auto* name = box->findChild<QLabel*>(QStringLiteral("name"));
    ASSERT_NE(name, nullptr);
    const QString whole = name->toolTip();
    EXPECT_TRUE(whole.endsWith(QString::fromStdString(GetParam().namesTheFolder ? long250 : file)))
        << whole.toStdString();
    // Eight characters at each end must survive: "Begin ww" in front, and "wwww end" or "wwww.mp3"
    // behind. Elision at either end would lose one of them, and the check for the ellipsis
    // character rules out a name that was merely clipped.
    EXPECT_TRUE(name->text().startsWith(whole.left(8))) << name->text().toStdString();
    EXPECT_TRUE(name->text().endsWith(whole.right(8))) << name->text().toStdString();
    EXPECT_TRUE(name->text().contains(QChar(0x2026)))
        << "not elided: " << name->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Boxes, LongName, ::testing::ValuesIn(kLongNames),
                         [](const auto& info) { return std::string(info.param.name); });

// More files than are in flight at once, the longest first, so that later files are done
// before earlier ones: each result still comes with its own index, in list order.
TEST(ExactRuns, HandTheResultsOverInListOrder) {
    const TempFolder folder;
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
        paths.push_back(folder / ("song " + std::to_string(i) + ".mp3"));
        Stream stream;
        // File i has 400 - 5 x i frames, from 400 down to 205. Since no two counts are equal, the
        // count also proves that a result belongs to its index.
        stream.frames(testing::kL3At128k, 417, 400 - 5 * i).write(paths.back());
    }
    const std::atomic<bool> stop{false};
    std::vector<std::pair<std::size_t, std::int64_t>> handed;

    // The callback appends without a lock, and the vector is read as soon as the call returns. The
    // test thus relies on callbacks that don't overlap and on a call that comes back only after
    // the last result was handed over.
    AnalyseEachExactly(paths, stop, [&handed](std::size_t index, const ExactFinding& finding) {
        handed.emplace_back(index, finding.result.frames);
    });

    ASSERT_EQ(handed.size(), paths.size());
    for (std::size_t i = 0; i < handed.size(); ++i) {
        EXPECT_EQ(handed[i].first, i);
        EXPECT_EQ(handed[i].second, 400 - 5 * static_cast<std::int64_t>(i)) << "file " << i;
    }
}

#ifndef _WIN32 // the opens are counted with Linux's inotify
// The files are read several at once, so that a slow disk or a share has requests in flight.
TEST(ExactRuns, ReadSeveralFilesAtOnce) {
    const TempFolder folder;
    std::vector<std::string> paths;
    for (int i = 0; i < 32; ++i) {
        paths.push_back(folder / ("song" + std::to_string(i) + ".mp3"));
        Stream().frames(testing::kL3At128k, 417, 2000).write(paths.back());
    }
    // The watch starts after the files are written, so that their creation isn't counted, and
    // before the run, so that none of its opens is missed.
    testing::FileOpens opens(folder.path());
    ASSERT_TRUE(opens.watching());
    const std::atomic<bool> stop{false};
    std::size_t analysed = 0;

    AnalyseEachExactly(paths, stop, [&analysed](std::size_t, const ExactFinding& finding) {
        // Only a file with its full 2000 frames counts, so opening many files at once without
        // reading them to the end would not pass.
        analysed += finding.result.frames == 2000 ? 1 : 0;
    });

    EXPECT_EQ(analysed, paths.size());
    // One file after another would give a peak of 1. The check asks only for more than that,
    // because the degree of overlap depends on the machine.
    EXPECT_GT(opens.take().mostOpenAtOnce, 1);
}
#endif

} // namespace
} // namespace quaverly::uitest
