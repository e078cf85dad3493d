#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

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

// What the program makes of its command line: the window to start with, or none and the exit
// status when it has answered the command line itself.
struct Startup {
    QWidget* window = nullptr;
    int exitStatus = 0;
};

// The program's start: creates the application with its identity, which takes the toolkit's
// own options (-platform, -style...) out of the command line. Hands the rest to `start`, each
// argument as a name in this program's bytes (as given on POSIX, UTF-8 on Windows); shows the
// window it creates and runs until the last window is gone. Where the toolkit cannot open the
// display it was pointed to (nothing answers there), it would abort with a page of advice:
// `cannotStart` says so instead, and the program ends with the status it returns. The toolkit's
// other messages of its start show as usual.
int RunForms(int argc, char** argv,
             const std::function<Startup(const std::vector<std::string>& arguments)>& start,
             const std::function<int()>& cannotStart);

// Closes every open top-level window; the program ends with its last window.
void UnloadAllWindows();

} // namespace quaverly
