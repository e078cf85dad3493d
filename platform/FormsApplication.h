#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace quaverly {

// The application's title and version numbers, as the About window shows them.
struct ApplicationIdentity {
    QString title;
    int major = 0;
    int minor = 0;
    int revision = 0;
};

[[nodiscard]] ApplicationIdentity CurrentIdentity();

// The program's start: creates the application with its identity, then creates and shows the
// startup window, and runs until the last window is gone.
int RunForms(int argc, char** argv, const std::function<QWidget*()>& createStartupWindow);

// Closes every open top-level window; the program ends with its last window.
void UnloadAllWindows();

} // namespace quaverly
