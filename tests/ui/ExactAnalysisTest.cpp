#include "Fixtures.h"
#include "LinesBox.h"
#include "StreamFixtures.h"
#include "WindowHarness.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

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

QMenu* OpenMenu(QWidget& control, const QPoint& at, const char* name) {
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, control.mapToGlobal(at));
    QCoreApplication::sendEvent(&control, &request);
    QMenu* menu = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String(name) && window->isVisible()) {
                menu = qobject_cast<QMenu*>(window);
            }
        }
        return menu != nullptr;
    });
    return shown ? menu : nullptr;
}

QAction* Entry(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        // "&Copy\tCtrl+C": the caption before the shortcut, without its access key mark.
        if (action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == text) {
            return action;
        }
    }
    return nullptr;
}

LinesBox* WaitForBox(const QWidget& window, const char* name) {
    LinesBox* box = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            box = window.findChild<LinesBox*>(QString::fromLatin1(name));
            return box != nullptr && box->isVisible();
        },
        10000);
    return shown ? box : nullptr;
}

class ReportMenu : public ::testing::Test {
protected:
    ReportMenu() {
        WriteCbr50(folder / "Morning Walk.mp3");
        WriteNoHeader(folder / "silence.mp3", 5000);
        w = std::make_unique<WindowInFolder>(folder.path());
    }

    QMenu* openMenu() {
        TextBox& box = *w->ui.Text1;
        return OpenMenu(*box.viewport(), box.viewport()->rect().center(), "reportMenu");
    }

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
    EXPECT_FALSE(exact->isEnabled()) << "no report is shown yet";
    menu->close();
}

TEST_F(ReportMenu, ShowsTheExactLinesOfTheReportedFileAndLeavesTheReportAsItIs) {
    ClickEntry(*w->ui.File1, 0);
    const QString report = w->ui.Text1->Text();
    ASSERT_TRUE(report.startsWith(QStringLiteral("Results:\r\nMorning Walk.mp3\r\n")));
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    QAction* exact = Entry(*menu, QStringLiteral("Exact analysis"));
    ASSERT_NE(exact, nullptr);
    ASSERT_TRUE(exact->isEnabled());

    exact->trigger();
    menu->close();

    LinesBox* box = WaitForBox(*w->window(), "exactAnalysisMessage");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Exact analysis");
    const QStringList lines = box->text().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 6) << box->text().toStdString();
    EXPECT_EQ(lines[0], "Morning Walk.mp3");
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Exact length: ")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("(1306 ms)"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Exact frames: 50 x 1152 samples at 44100 Hz")))
        << lines[3].toStdString();
    EXPECT_TRUE(box->text().contains(QStringLiteral("First frame at: 0x0 (byte 0)")));
    EXPECT_EQ(box->palette().color(QPalette::Window), QColor(210, 236, 255));
    EXPECT_EQ(w->ui.Text1->Text(), report) << "the report box keeps its thirteen lines";

    const QPointer<LinesBox> shown(box);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // its OK button has the focus
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull()) << "Enter left the box open";
}

TEST_F(ReportMenu, TheShortcutAnalysesTheShownFileFromAnywhereInTheWindow) {
    ClickEntry(*w->ui.File1, 1);
    QApplication::setActiveWindow(w->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    w->ui.Drive1->setFocus();

    QTest::keyClick(w->ui.Drive1, Qt::Key_E, Qt::ControlModifier);

    LinesBox* box = WaitForBox(*w->window(), "exactAnalysisMessage");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "silence.mp3\n\nExact analysis: no MPEG audio frames found");
}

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

    LinesBox* box = WaitForBox(*w->window(), "exactAnalysisMessage");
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
    for (Label* label : {w.ui.lblTimeTotal, w.ui.lblSize}) {
        QMenu* menu = OpenMenu(*label, label->rect().center(), "totalsMenu");
        ASSERT_NE(menu, nullptr);
        QAction* exact = Entry(*menu, QStringLiteral("Exact analysis"));
        ASSERT_NE(exact, nullptr);
        EXPECT_EQ(exact->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));

        exact->trigger();
        menu->close();

        LinesBox* box = WaitForBox(*w.window(), "exactTotalMessage");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Exact total");
        EXPECT_TRUE(box->text().startsWith(QString::fromStdString(
            std::filesystem::canonical(folder.path()).native() + "\n\nExact total: ")))
            << box->text().toStdString();
        EXPECT_TRUE(box->text().endsWith(QStringLiteral("(2612 ms) over 2 of 3 files")))
            << box->text().toStdString();
        delete box;
    }
    EXPECT_EQ(w.ui.lblTimeTotal->Caption(), "Time") << "the plain totals stay as they were";
    EXPECT_EQ(w.ui.lblSize->Caption(), "Size");
}

TEST(TotalsMenu, ClosingTheWindowDuringARunEndsItQuietly) {
    const TempFolder folder;
    for (int i = 0; i < 200; ++i) {
        WriteCbr50(folder / ("Track " + std::to_string(i) + ".mp3"));
    }
    auto w = std::make_unique<WindowInFolder>(folder.path());
    QApplication::setActiveWindow(w->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    QTest::keyClick(w->window(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);

    w.reset(); // closes and deletes the window while the worker reads

    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::processEvents();
}

} // namespace
} // namespace quaverly::uitest
