#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace quaverly::testing {

// Waits until a window just shown is there to be used.
[[nodiscard]] inline bool WaitUntilShown(QWidget* window) {
    return QTest::qWaitForWindowExposed(window);
}

// Waits until a window just shown or raised is the active one, which takes the keys.
[[nodiscard]] inline bool WaitUntilActive(QWidget* window) {
    return QTest::qWaitForWindowActive(window);
}

} // namespace quaverly::testing
