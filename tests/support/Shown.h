#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace quaverly::testing {

// Waits until a window just shown is there to be used. The Windows build's tests run under wine,
// where no platform (offscreen, or the windows one on a virtual X server) ever reports a window
// exposed: there the wait is for the events of its showing, and the window must be visible.
[[nodiscard]] inline bool WaitUntilShown(QWidget* window) {
#ifdef _WIN32
    QApplication::processEvents();
    return window->isVisible();
#else
    return QTest::qWaitForWindowExposed(window);
#endif
}

// Waits until a window just shown or raised is the active one, which takes the keys. Under wine
// the system rarely reports it: there, after a short wait, the application makes it active.
[[nodiscard]] inline bool WaitUntilActive(QWidget* window) {
#ifdef _WIN32
    if (QTest::qWaitForWindowActive(window, 1000)) {
        return true;
    }
    QApplication::setActiveWindow(window);
    return QApplication::activeWindow() == window;
#else
    return QTest::qWaitForWindowActive(window);
#endif
}

} // namespace quaverly::testing
