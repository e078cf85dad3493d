/*
 * Shows the program's main or About window and checks the frame drawn around it: where its
 * pictures lie, how they are stacked, and what mouse presses on them do. Two tables drive the
 * parameterised tests, one row per window or per press, and ShownWindow turns a row's window kind
 * into a live widget that is looked into by object name. The places in the tables are in twips and
 * are compared both as such and as pixels. Presses are judged through the process-wide list behind
 * RecordedDrags, which is therefore emptied before each press test. Single tests cover a faulty
 * stacking, closing, minimising and the modal About window.
 */
#include "Fixtures.h"
#include "Form1.h"
#include "ImageControl.h"
#include "RecordedDrags.h"
#include "Shown.h"
#include "SkinFrame.h"
#include "frmDovoz.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable failures.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads for Qt's types stand in
// the global namespace, where those types are declared, while the ones for this file's own rows
// stand beside the rows.
static void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace quaverly {
namespace {

enum class Window { Main, About };

// A window as the program shows it. The main window starts on an empty folder of its own, so
// that its lists have nothing of the test's surroundings to read.
class ShownWindow {
public:
    // The current folder is switched only while frmDovoz is being constructed and put back before
    // the window is shown, so later tests see the folder they started with. A constructor cannot
    // use ASSERT macros, so the result of the wait is kept, and a test has to check exposed()
    // before it relies on the window.
    explicit ShownWindow(Window kind) {
        if (kind == Window::Main) {
            const QString previous = QDir::currentPath();
            QDir::setCurrent(QString::fromStdString(folder_.path()));
            widget_ = std::make_unique<frmDovoz>();
            QDir::setCurrent(previous);
        } else {
            widget_ = std::make_unique<Form1>();
        }
        widget_->show();
        exposed_ = testing::WaitUntilShown(widget_.get());
    }

    [[nodiscard]] bool exposed() const { return exposed_; }
    QWidget* operator->() const { return widget_.get(); }
    [[nodiscard]] QWidget* get() const { return widget_.get(); }

    // Looks among direct children only, so a picture of the same name deeper inside the window is
    // not taken for a frame picture. Gives null when the window has no such picture, as with
    // Norm_Min in the About window.
    [[nodiscard]] ImageControl* image(const char* name) const {
        return widget_->findChild<ImageControl*>(QString::fromLatin1(name),
                                                 Qt::FindDirectChildrenOnly);
    }

private:
    // Declared before widget_ because members are destroyed in reverse order: the window goes
    // first, and its folder is still there while it does.
    testing::TempFolder folder_;
    std::unique_ptr<QWidget> widget_;
    bool exposed_ = false;
};

// A frame picture's place in twips.
struct Place {
    const char* control;
    float left, top, width, height;
};

// Fifteen twips make a pixel, and each of the four values is rounded on its own. The main window's
// Normal_X, at 7535,75 and 300 x 300 twips, becomes 502,5 and 20 x 20 pixels, since 7535 / 15 is
// 502.33.
QRect PixelRect(const Place& place) {
    const auto pixels = [](float twips) {
        return static_cast<int>(std::lround(twips / 15.0f));
    };
    return {pixels(place.left), pixels(place.top), pixels(place.width), pixels(place.height)};
}

struct WindowCase {
    // Becomes the last part of the test's name, so it has to be unique within the table and made
    // of letters, digits or underscores.
    const char* name;
    Window window;
    QSize pixels;
    // Every frame picture once the window is shown at its design size.
    std::vector<Place> frame;
    QRect titlePixels;
    // Object names, the foremost first. The two corner names below have to agree with this order:
    // imgBottom comes before both side borders in the main window and so shows in both corners,
    // while in the About window the side borders come before it.
    std::vector<const char*> frontToBack;
    // What shows where a side border overlaps the bottom border.
    const char* bottomLeftCorner;
    const char* bottomRightCorner;
};

void PrintTo(const WindowCase& row, std::ostream* out) {
    *out << row.name;
}

// The places hang together with the window's size, so a change to one number pulls others along.
// The main window is 529 x 15 = 7935 twips wide: TRight starts at 7935 - 90 = 7845 and TMiddle
// fills the 7755 between the ends. It is 392 x 15 = 5880 high, and both imgLeft (465 + 5415) and
// imgBottom (5790 + 90) end there, which makes them overlap in the corner.
const WindowCase kWindows[] = {
    {"MainWindow",
     Window::Main,
     {529, 392},
     {
         {"TLeft", 0, 0, 90, 465},
         {"TMiddle", 90, 0, 7755, 465},
         {"TRight", 7845, 0, 90, 465},
         {"imgLeft", 0, 465, 90, 5415},
         {"imgBottom", 0, 5790, 7935, 90},
         {"imgRight", 7845, 465, 90, 5415},
         {"Normal_X", 7535, 75, 300, 300},
         {"Norm_Min", 7185, 75, 300, 300},
         {"Image1", 140, 100, 240, 240},
     },
     {220, 8, 89, 17}, // 3300,120 1335 x 255
     {"Image1", "imgBottom", "Label1", "imgRight", "imgLeft", "Norm_Min", "Normal_X", "TRight",
      "TMiddle", "TLeft"},
     "imgBottom",
     "imgBottom"},
    {"AboutWindow",
     Window::About,
     {399, 311},
     {
         {"TLeft", 0, 0, 90, 465},
         {"TMiddle", 90, 0, 5805, 465},
         {"TRight", 5895, 0, 90, 465},
         {"imgLeft", 0, 465, 90, 4200},
         {"imgBottom", 0, 4575, 5985, 90},
         {"imgRight", 5895, 465, 90, 4200},
         {"Normal_X", 5585, 75, 300, 300},
         {"Image2", 140, 100, 240, 240},
     },
     {128, 8, 89, 17}, // 1920,120 1335 x 255
     {"Image2", "Normal_X", "Label1", "TLeft", "TRight", "imgLeft", "imgRight", "imgBottom",
      "TMiddle"},
     "imgLeft",
     "imgRight"},
};

// The pictures whose place the layout sets; the others keep the place they were created with.
const char* const kLaidOut[] = {"TRight",   "TMiddle",  "imgLeft", "imgBottom",
                                "imgRight", "Normal_X", "Norm_Min"};
const char* const kBorders[] = {"imgLeft", "imgBottom", "imgRight"};

// Checks twips as well as pixels because the pixels alone hide rounding: a left edge snapped to
// pixel 502 would read back as 7530 twips, not 7535. The ASSERT leaves only this function, so
// after a missing picture the remaining places go unchecked but the calling test carries on.
void ExpectDesignLayout(const ShownWindow& window, const WindowCase& row) {
    for (const Place& place : row.frame) {
        SCOPED_TRACE(place.control);
        const ImageControl* image = window.image(place.control);
        ASSERT_NE(image, nullptr);
        EXPECT_FLOAT_EQ(image->Left(), place.left);
        EXPECT_FLOAT_EQ(image->Top(), place.top);
        EXPECT_FLOAT_EQ(image->Width(), place.width);
        EXPECT_FLOAT_EQ(image->Height(), place.height);
        EXPECT_EQ(image->geometry(), PixelRect(place));
    }
}

using Places = std::map<std::string, std::vector<float>>;

// A snapshot keyed by object name, which lets two moments be compared with a single ==. The map
// also hands its names out in sorted order, so the test that compares names has to sort only its
// expected list.
Places PlacesOf(const ShownWindow& window) {
    Places places;
    for (const ImageControl* image :
         window->findChildren<ImageControl*>(QString(), Qt::FindDirectChildrenOnly)) {
        places[image->objectName().toStdString()] = {image->Left(), image->Top(), image->Width(),
                                                     image->Height()};
    }
    return places;
}

class FrameOfEachWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(FrameOfEachWindow, LaysOutEveryPictureForTheDesignSize) {
    const WindowCase& row = GetParam();
    const ShownWindow window(row.window);
    ASSERT_TRUE(window.exposed());
    // Checked first because the row's places hold for this size alone; at another size each
    // comparison after it would fail for the same cause.
    ASSERT_EQ(window->size(), row.pixels);

    ExpectDesignLayout(window, row);

    std::vector<std::string> expectedNames;
    for (const Place& place : row.frame) {
        expectedNames.emplace_back(place.control);
    }
    std::vector<std::string> names;
    for (const auto& [name, place] : PlacesOf(window)) {
        names.push_back(name);
    }
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(names, expectedNames) << "a frame picture too many or missing";
}

TEST_P(FrameOfEachWindow, KeepsTheTitleTextWhereItWasPut) {
    const WindowCase& row = GetParam();
    const ShownWindow window(row.window);
    ASSERT_TRUE(window.exposed());

    const auto* title = window->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Quaverly");
    EXPECT_EQ(title->geometry(), row.titlePixels);
}

TEST_P(FrameOfEachWindow, ResizeWhileMinimisedMovesNothingAndRestoringLaysOutAgain) {
    const WindowCase& row = GetParam();
    const ShownWindow window(row.window);
    ASSERT_TRUE(window.exposed());

    window->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(window->isMinimized());
    // Off their places, so that a layout run now would show.
    for (const char* name : kLaidOut) {
        // The About window has no Norm_Min, so a missing picture is skipped here. The three
        // borders below exist in both windows and are required.
        if (ImageControl* image = window.image(name)) {
            // Fifteen twips are one whole pixel, so the shift shows in the pixel geometry as well
            // as in the twips.
            image->setLeft(image->Left() + 15);
        }
    }
    for (const char* name : kBorders) {
        ImageControl* border = window.image(name);
        ASSERT_NE(border, nullptr) << name;
        border->setTop(border->Top() + 15);
    }
    const Places before = PlacesOf(window);

    // sendEvent delivers the event before it returns, so the comparison that follows needs no
    // wait. Old and new size are equal: the event only gives the window an occasion to lay out.
    QResizeEvent resize(window->size(), window->size());
    QCoreApplication::sendEvent(window.get(), &resize);
    EXPECT_EQ(PlacesOf(window), before);

    // The test sends no resize of its own here and does not wait: the pictures shifted above must
    // be back in place by the time this call returns.
    window->setWindowState(Qt::WindowNoState);
    ASSERT_FALSE(window->isMinimized());
    ExpectDesignLayout(window, row);
}

// A stacking that names a part the window lacks is a design error: it must not pass unseen.
TEST(FrameStacking, OfAPartTheWindowLacksStopsTheProgram) {
    // In this style the death test's child process runs the test binary anew instead of continuing
    // from a bare fork, which matters in a program where Qt may have started threads. The
    // statement has to end that child with an error whose text on stderr matches "minimise
    // picture".
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FrameDesign design;
    design.hasMinimise = false;
    design.stackingFrontToBack = {FramePart::Close, FramePart::Minimise};
    EXPECT_DEATH(
        {
            QWidget window;
            CreateSkinFrame(&window, design, QStringLiteral("Quaverly"));
        },
        "minimise picture");
}

TEST_P(FrameOfEachWindow, StacksTheFrameFrontToBack) {
    const WindowCase& row = GetParam();
    const ShownWindow window(row.window);
    ASSERT_TRUE(window.exposed());

    // A parent paints its children in list order, so the later one lies in front.
    const QObjectList children = window->children();
    std::vector<std::string> frontToBack;
    std::vector<std::pair<qsizetype, std::string>> listed;
    for (const char* name : row.frontToBack) {
        frontToBack.emplace_back(name);
        const auto* control =
            window->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        ASSERT_NE(control, nullptr) << name;
        listed.emplace_back(children.indexOf(control), name);
    }
    // Highest index first, which is the front. Only the controls named in the row are ranked, so
    // other children of the window may lie anywhere between them.
    std::sort(listed.begin(), listed.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> stacked;
    for (const auto& [index, name] : listed) {
        stacked.push_back(name);
    }
    EXPECT_EQ(stacked, frontToBack);

    const auto shownAt = [&window](int x, int y) {
        const QWidget* child = window->childAt(x, y);
        return child != nullptr ? child->objectName() : QString();
    };
    // Both points fall where a side border crosses the bottom one. In the main window, 529 x 392,
    // they are 2,390 and 526,390: the bottom border covers rows 386 to 391, the side borders
    // columns 0 to 5 and 523 to 528.
    const int bottom = window->height() - 2;
    EXPECT_EQ(shownAt(2, bottom), row.bottomLeftCorner);
    EXPECT_EQ(shownAt(window->width() - 3, bottom), row.bottomRightCorner);
}

INSTANTIATE_TEST_SUITE_P(, FrameOfEachWindow, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// A press on the frame; only the main window's title strip and title text drag, and only
// with the left button.
struct PressCase {
    const char* name;
    Window window;
    const char* control;
    Qt::MouseButton button;
    bool drags;
};

void PrintTo(const PressCase& row, std::ostream* out) {
    *out << row.name;
}

const PressCase kPresses[] = {
    {"MainTitleTextLeft", Window::Main, "Label1", Qt::LeftButton, true},
    {"MainTitleTextRight", Window::Main, "Label1", Qt::RightButton, false},
    {"MainTitleTextMiddle", Window::Main, "Label1", Qt::MiddleButton, false},
    {"MainTitleStripLeft", Window::Main, "TMiddle", Qt::LeftButton, true},
    {"MainTitleStripRight", Window::Main, "TMiddle", Qt::RightButton, false},
    {"MainTitleStripMiddle", Window::Main, "TMiddle", Qt::MiddleButton, false},
    {"MainTitleLeftEnd", Window::Main, "TLeft", Qt::LeftButton, false},
    {"MainTitleRightEnd", Window::Main, "TRight", Qt::LeftButton, false},
    {"MainSmallIcon", Window::Main, "Image1", Qt::LeftButton, false},
    {"MainLeftBorder", Window::Main, "imgLeft", Qt::LeftButton, false},
    {"MainRightBorder", Window::Main, "imgRight", Qt::LeftButton, false},
    {"MainBottomBorder", Window::Main, "imgBottom", Qt::LeftButton, false},
    {"MainClosePicture", Window::Main, "Normal_X", Qt::LeftButton, false},
    {"MainMinimisePicture", Window::Main, "Norm_Min", Qt::LeftButton, false},
    {"AboutTitleText", Window::About, "Label1", Qt::LeftButton, false},
    {"AboutTitleStrip", Window::About, "TMiddle", Qt::LeftButton, false},
    {"AboutTitleLeftEnd", Window::About, "TLeft", Qt::LeftButton, false},
    {"AboutTitleRightEnd", Window::About, "TRight", Qt::LeftButton, false},
    {"AboutSmallIcon", Window::About, "Image2", Qt::LeftButton, false},
};

class PressOnTheFrame : public ::testing::TestWithParam<PressCase> {
protected:
    // The list outlives a single test, so drags recorded by an earlier row would otherwise be
    // counted for this one.
    void SetUp() override { testing::RecordedDrags().clear(); }
};

TEST_P(PressOnTheFrame, DragsTheWindowOnlyFromTheMainTitleWithTheLeftButton) {
    const PressCase& row = GetParam();
    const ShownWindow window(row.window);
    ASSERT_TRUE(window.exposed());
    auto* control =
        window->findChild<QWidget*>(QString::fromLatin1(row.control), Qt::FindDirectChildrenOnly);
    ASSERT_NE(control, nullptr);
    const QPoint placed = window->pos();

    // A corner of the control, where nothing in front of it covers it.
    QTest::mousePress(control, row.button, {}, QPoint(2, 2));
    // Released away from it: a release on the close or minimise picture would click it.
    QTest::mouseRelease(window.get(), row.button, {}, window->rect().center());

    if (row.drags) {
        // Exactly one entry is expected, and it is the window's own handle: a second request for
        // the same press, or one for another window, fails.
        EXPECT_EQ(testing::RecordedDrags(), std::vector<QWindow*>{window->windowHandle()});
    } else {
        EXPECT_TRUE(testing::RecordedDrags().empty());
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    // Holds for the dragging rows too, because the DragForm linked here records the request and
    // moves nothing.
    EXPECT_EQ(window->pos(), placed);
}

INSTANTIATE_TEST_SUITE_P(, PressOnTheFrame, ::testing::ValuesIn(kPresses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindowPictures, ClosePictureClosesItAndEveryOpenWindow) {
    // ShownWindow still owns the main window after the click and the test reads it again, so this
    // relies on closing hiding the window without deleting it.
    const ShownWindow main(Window::Main);
    ASSERT_TRUE(main.exposed());
    QWidget other;
    other.show();
    ASSERT_TRUE(testing::WaitUntilShown(&other));

    QTest::mouseClick(main.image("Normal_X"), Qt::LeftButton);

    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(other.isVisible());
}

TEST(MainWindowPictures, MinimisePictureMinimisesIt) {
    const ShownWindow main(Window::Main);
    ASSERT_TRUE(main.exposed());

    QTest::mouseClick(main.image("Norm_Min"), Qt::LeftButton);

    EXPECT_TRUE(main->windowState().testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(main->isVisible()) << "a minimised window keeps its taskbar button";
}

TEST(AboutWindowPictures, ClosePictureEndsItsShowingAndReturnsToTheMainWindow) {
    const ShownWindow main(Window::Main);
    ASSERT_TRUE(main.exposed());
    auto* aboutButton = main->findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_NE(aboutButton, nullptr);

    QPointer<QDialog> about;
    bool stayedOpen = false;
    // The click on Command1 does not return while the About window is open, so the work on that
    // window has to come from inside its event loop. A timer with interval 0 fires whenever that
    // loop is idle and tries again until the dialog named Form1 is the active modal one.
    QTimer whileOpen;
    whileOpen.setInterval(0);
    QObject::connect(&whileOpen, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal == nullptr || modal->objectName() != QLatin1String("Form1")) {
            return;
        }
        // Stopped before the click so that the lambda acts once. It also serves as the sign that
        // the dialog was seen: a timer still active at the end means it never came up modally.
        whileOpen.stop();
        // A QPointer turns null when its object is destroyed, which lets the test tell a dialog
        // that was deleted from one that was merely hidden.
        about = modal;
        QTest::mouseClick(modal->findChild<ImageControl*>(QStringLiteral("Normal_X")),
                          Qt::LeftButton);
        stayedOpen = modal->isVisible();
        if (stayedOpen) {
            modal->done(QDialog::Rejected); // end the showing, or the test would hang
        }
    });
    whileOpen.start();

    // Returns once the About window's modal showing is over.
    QTest::mouseClick(aboutButton, Qt::LeftButton);

    EXPECT_FALSE(whileOpen.isActive()) << "the About window was never shown modally";
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(about.isNull()) << "the About window was not unloaded";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(main->isVisible());
}

} // namespace
} // namespace quaverly
