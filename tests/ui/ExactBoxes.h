#pragma once

#include "ExactFileBox.h"
#include "ExactTotalBox.h"
#include "LinesBox.h"
#include "Shown.h"
#include "WindowHarness.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QThreadPool>

// What the tests of the exact analysis's boxes share: finding the boxes and waiting for their runs.
namespace quaverly::uitest {

// Every thread the window started has ended.
inline bool RunsEnded() {
    return QThreadPool::globalInstance()->waitForDone(20000);
}

template <typename Box = LinesBox> Box* WaitForBox(const QWidget& window, const char* name) {
    Box* box = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            box = window.findChild<Box*>(QString::fromLatin1(name));
            return box != nullptr && box->isVisible();
        },
        10000);
    return shown ? box : nullptr;
}

// The exact analysis box of a file, once its analysis has ended.
inline ExactFileBox* WaitForExactFile(const QWidget& window) {
    ExactFileBox* box = WaitForBox<ExactFileBox>(window, "exactAnalysisMessage");
    if (box == nullptr || !QTest::qWaitFor([box] { return !box->running(); }, 20000)) {
        return nullptr;
    }
    return box;
}

inline QString LineOf(const QWidget& box, const char* name) {
    const auto* line = box.findChild<QLabel*>(QString::fromLatin1(name));
    return line != nullptr ? line->text() : QStringLiteral("<no line %1>").arg(name);
}

// The exact total's box of the listed files, started with its shortcut.
inline ExactTotalBox* StartExactTotal(const WindowInFolder& w) {
    QApplication::setActiveWindow(w.window());
    if (!testing::WaitUntilActive(w.window())) {
        return nullptr;
    }
    QTest::keyClick(w.window(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    return WaitForBox<ExactTotalBox>(*w.window(), "exactTotalMessage");
}

inline bool WaitUntilEnded(const ExactTotalBox& box) {
    return QTest::qWaitFor([&box] { return !box.running(); }, 20000);
}

} // namespace quaverly::uitest
