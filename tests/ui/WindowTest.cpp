/*
 * Drives the main window offscreen and checks that controls lie where the design puts them, that
 * texts fit, that Tab and the pressing keys work, and that closing takes other windows along. A
 * test makes its temporary folder first, writes the sound files it needs, and only then opens the
 * window there. Locals are destroyed in reverse order, so the window goes and the previous current
 * folder is back before the TempFolder object is destroyed.
 */
#include "Fixtures.h"
#include "Shown.h"
#include "WindowHarness.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

namespace quaverly::uitest {
namespace {

using testing::TempFolder;

struct Design {
    const char* name;
    int left, top, width, height; // twips
};

// 15 twips to a pixel, to the nearest pixel.
int Pixels(int twips) {
    // Dividing by 15.0 keeps the fraction for lround: lblDir's top of 580 twips is 38.67 pixels
    // and becomes 39, where integer division would give 38.
    return static_cast<int>(std::lround(twips / 15.0));
}

QRect PixelRect(const Design& design) {
    return {Pixels(design.left), Pixels(design.top), Pixels(design.width), Pixels(design.height)};
}

const Design kControls[] = {
    {"Drive1", 240, 840, 2655, 315},    {"Dir1", 240, 1200, 2655, 3240},
    {"File1", 3000, 840, 4695, 2040},   {"lblDir", 3000, 580, 4695, 195},
    {"Text1", 3000, 3000, 4695, 2655},  {"Text2", 600, 6120, 6375, 285},
    {"Command1", 240, 5280, 1095, 375}, {"cmdAddTimes", 1800, 5280, 1095, 375},
};
// These grow to fit their text: only their place is the design's.
const Design kAutoSizeLabels[] = {
    {"lblTimeTotal", 360, 4560, 345, 195},
    {"lblSize", 360, 4920, 300, 195},
};

TEST(Design, KeepsItsSizeAndPlacesEveryControl) {
    const TempFolder folder;
    const WindowInFolder w(folder.path());

    EXPECT_EQ(w.window()->size(), QSize(529, 392));
    EXPECT_EQ(w.window()->minimumSize(), QSize(529, 392));
    EXPECT_EQ(w.window()->maximumSize(), QSize(529, 392));
    for (const Design& design : kControls) {
        const auto* control = w.window()->findChild<QWidget*>(QString::fromLatin1(design.name));
        ASSERT_NE(control, nullptr) << design.name;
        EXPECT_EQ(control->geometry(), PixelRect(design)) << design.name;
    }
    for (const Design& design : kAutoSizeLabels) {
        const auto* label = w.window()->findChild<QWidget*>(QString::fromLatin1(design.name));
        ASSERT_NE(label, nullptr) << design.name;
        EXPECT_EQ(label->pos(), PixelRect(design).topLeft()) << design.name;
    }
    // Text2 lies below the bottom edge.
    EXPECT_GE(w.ui.Text2->y(), w.window()->height());
}

TEST(Legibility, ResultsBoxShowsAWholeReportWithoutScrolling) {
    const TempFolder folder;
    // Among the longest report lines: the longest version name and a long channel mode.
    WriteMp3(folder / "Morning Walk.mp3", "FF E3 40 C7");
    const WindowInFolder w(folder.path());
    TextBox& box = *w.ui.Text1;

    const QFontMetrics metrics(box.font());
    const int documentMargin = static_cast<int>(std::ceil(box.document()->documentMargin()));
    // The box is 2655 twips high, which is 177 pixels. Thirteen lines of 13 pixels take 169 and
    // leave 8 for both margins and frame edges; at 14 pixels a line, 182 would already be too
    // many.
    EXPECT_LE(13 * metrics.lineSpacing() + 2 * documentMargin + 2 * box.frameWidth(), box.height());

    ClickEntry(*w.ui.File1, 0);
    const QStringList lines = box.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 13) << box.Text().toStdString();
    // Confirms that the report is the long one the width checks below rely on; the size check
    // above keeps this index in range.
    ASSERT_EQ(lines[4], "Version: MPEG-2.5 Layer III");
    for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line) + 2 * documentMargin, box.viewport()->width())
            << line.toStdString();
    }
    EXPECT_EQ(box.verticalScrollBar()->maximum(), 0) << "some lines are out of sight";
    EXPECT_EQ(box.horizontalScrollBar()->maximum(), 0) << "some line is cut off";
}

TEST(Legibility, CaptionsFitTheirControls) {
    const TempFolder folder;
    const WindowInFolder w(folder.path());

    const int margin = w.ui.Command1->style()->pixelMetric(QStyle::PM_ButtonMargin);
    for (QPushButton* button : {w.ui.Command1, w.ui.cmdAddTimes}) {
        // The ampersand only marks the shortcut letter and is not drawn as a character, so it must
        // not count towards the width.
        const QString shown = QString(button->text()).remove(QLatin1Char('&'));
        const QFontMetrics metrics(button->font());
        EXPECT_LE(metrics.horizontalAdvance(shown) + 2 * margin, button->width())
            << shown.toStdString();
        EXPECT_LE(metrics.height(), button->height()) << shown.toStdString();
    }
    for (const Label* label : {w.ui.lblTimeTotal, w.ui.lblSize, w.ui.lblDir}) {
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width())
            << label->objectName().toStdString();
        EXPECT_LE(metrics.height(), label->height()) << label->objectName().toStdString();
    }
    // In the design the tops are at 304 and 328 pixels, so the time label may be up to 25 pixels
    // high: bottom() is the last row inside, 304 + 25 - 1 = 328.
    EXPECT_LE(w.ui.lblTimeTotal->geometry().bottom(), w.ui.lblSize->geometry().top());
}

TEST(Focus, TabWalksTheDesignOrderFromTheDriveList) {
    const TempFolder folder;
    WriteMp3(folder / "a.mp3", k249Seconds);
    const WindowInFolder w(folder.path());
    QApplication::setActiveWindow(w.window());
    ASSERT_TRUE(testing::WaitUntilActive(w.window()));
    ASSERT_EQ(QApplication::focusWidget(), w.ui.Drive1);

    std::vector<std::string> walked;
    for (int i = 0; i < 7; ++i) {
        // The key goes to whichever control has the focus now, and the name is taken after the
        // move, so the walk begins with the control after Drive1 and the seventh press closes the
        // circle.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.push_back(QApplication::focusWidget()->objectName().toStdString());
    }

    EXPECT_EQ(walked, (std::vector<std::string>{"File1", "Text1", "Text2", "Command1",
                                                "cmdAddTimes", "Dir1", "Drive1"}));
    EXPECT_EQ(w.ui.Text1->Text(), "") << "Tab went into the results box";
}

struct KeyCase {
    const char* name;
    Qt::Key key;
};

void PrintTo(const KeyCase& row, std::ostream* out) {
    *out << row.name;
}

class KeyOnAFocusedButton : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyOnAFocusedButton, PressesIt) {
    const TempFolder folder;
    WriteMp3(folder / "a.mp3", k249Seconds);
    const WindowInFolder w(folder.path());
    QApplication::setActiveWindow(w.window());
    ASSERT_TRUE(testing::WaitUntilActive(w.window()));
    w.ui.cmdAddTimes->setFocus();

    QTest::keyClick(w.ui.cmdAddTimes, GetParam().key);

    // The totals must be complete when keyClick returns. 249 s is 4 min 9 s, and 4,000,000 bytes /
    // 1024 = 3906.25, shown as 3,906.
    EXPECT_EQ(w.ui.lblTimeTotal->Caption(), TimeLine("0:00:04:09"));
    EXPECT_EQ(w.ui.lblSize->Caption(), SizeLine("3,906"));
}

TEST_P(KeyOnAFocusedButton, OpensTheAboutWindowFromItsButton) {
    const TempFolder folder;
    const WindowInFolder w(folder.path());
    QApplication::setActiveWindow(w.window());
    ASSERT_TRUE(testing::WaitUntilActive(w.window()));
    w.ui.Command1->setFocus();
    QString shown;
    QTimer poll;
    poll.setInterval(0);
    // The key click below blocks while the modal window is open, so the timer must be running
    // beforehand: it fires inside that window's event loop, notes the name and closes it, which
    // lets the click return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* about = QApplication::activeModalWidget()) {
            poll.stop();
            shown = about->objectName();
            about->close();
        }
    });
    poll.start();

    QTest::keyClick(w.ui.Command1, GetParam().key); // returns once the About window is closed

    EXPECT_EQ(shown, "Form1");
}

// Qt reports Return and the keypad's Enter as different keys, and a plain QPushButton reacts to
// Space by default but to those two only when it is a default or auto-default button.
INSTANTIATE_TEST_SUITE_P(Keys, KeyOnAFocusedButton,
                         ::testing::Values(KeyCase{"Enter", Qt::Key_Return},
                                           KeyCase{"KeypadEnter", Qt::Key_Enter},
                                           KeyCase{"Space", Qt::Key_Space}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Unload, ClosingItClosesEveryOpenWindow) {
    const TempFolder folder;
    const WindowInFolder w(folder.path());
    QWidget other;
    other.show();
    ASSERT_TRUE(testing::WaitUntilShown(&other));

    w.window()->close();
    // Closing only posts the deletion, and no event loop runs here to carry it out, so it is
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(other.isVisible());
    EXPECT_TRUE(w.window().isNull());
}

} // namespace
} // namespace quaverly::uitest
