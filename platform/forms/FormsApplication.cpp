#include "FormsApplication.h"

#include <QApplication>
#include <QStyleFactory>
#include <QVersionNumber>
#include <QWidget>
#include <algorithm>

namespace quaverly {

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

    // The application has left in argv what it did not take; the bytes stay as given.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const Startup startup = start(arguments);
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
