#include "FormsApplication.h"

#include "PathNames.h"

#include <QApplication>
#include <QStyleFactory>
#include <QVersionNumber>
#include <QWidget>
#include <algorithm>

namespace quaverly {
namespace {

// What the application has left of the command line, after the program's name. On POSIX the
// bytes stay as given; on Windows argv is in the ANSI code page, which loses every letter it has
// not, so the arguments are Qt's own, read as UTF-16, and carried as UTF-8 like every name.
std::vector<std::string> ArgumentsLeft(int argc, char** argv) {
    if constexpr (kSystemNamesAreWide) {
        std::vector<std::string> arguments;
        const QStringList all = QCoreApplication::arguments();
        for (qsizetype i = 1; i < all.size(); ++i) {
            arguments.push_back(all[i].toStdString());
        }
        return arguments;
    } else {
        return {argv + std::min(argc, 1), argv + argc};
    }
}

} // namespace

ApplicationIdentity CurrentIdentity() {
    const QVersionNumber version =
        QVersionNumber::fromString(QCoreApplication::applicationVersion());
    return {QCoreApplication::applicationName(), version.majorVersion(), version.minorVersion(),
            version.microVersion()};
}

int RunForms(int argc, char** argv,
             const std::function<Startup(const std::vector<std::string>& arguments)>& start) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral(QUAVERLY_TITLE));
    QApplication::setApplicationVersion(QStringLiteral(QUAVERLY_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(QUAVERLY_APP_ID));
    // One style on every platform, so the skinned windows look alike everywhere.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const Startup startup = start(ArgumentsLeft(argc, argv));
    if (startup.window == nullptr) {
        return startup.exitStatus;
    }
    QWidget* startupWindow = startup.window;
    startupWindow->setAttribute(Qt::WA_DeleteOnClose);
    startupWindow->show();
    return QApplication::exec();
}

void UnloadAllWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            window->close();
        }
    }
}

} // namespace quaverly
