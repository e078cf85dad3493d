#include "DragIt.h"
#include "Shown.h"

#include <QCursor>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace quaverly {
namespace {

// The offscreen platform refuses the system move, as X11 without a window manager does: the
// window must follow the pointer itself.
class Dragging : public ::testing::Test {
protected:
    Dragging() {
        window.setGeometry(100, 100, 300, 200);
        strip.setGeometry(0, 0, 300, 30);
        window.show();
    }

    // Presses the left button on the strip at `at` and asks for the drag, as the strip does.
    void pressAt(const QPoint& at) {
        QCursor::setPos(window.mapToGlobal(at));
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
        DragForm(&strip);
    }

    QWidget window;
    QLabel strip{&window};
};

TEST_F(Dragging, TheWindowFollowsThePointerWhereTheSystemRefusesToMoveIt) {
    ASSERT_TRUE(testing::WaitUntilShown(&window));
    ASSERT_FALSE(window.windowHandle()->startSystemMove())
        << "the system moves it: nothing to test";
    const QPoint start = window.pos();
    pressAt({50, 10});

    QTest::mouseMove(window.windowHandle(), {80, 30});

    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
    // The window moved with the pointer: the pointer is over the point it pressed again.
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, {50, 10});
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
}

TEST_F(Dragging, TheWindowStaysOnceTheButtonIsLetGo) {
    ASSERT_TRUE(testing::WaitUntilShown(&window));
    const QPoint start = window.pos();
    pressAt({50, 10});
    QTest::mouseMove(window.windowHandle(), {60, 10});
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, {50, 10});
    ASSERT_EQ(window.pos(), start + QPoint(10, 0));

    QTest::mouseMove(window.windowHandle(), {200, 100});

    EXPECT_EQ(window.pos(), start + QPoint(10, 0));
}

} // namespace
} // namespace quaverly
