#include "FormsApplication.h"

#include "PathNames.h"

#include <QApplication>
#include <QStyleFactory>
#include <QVersionNumber>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace quaverly {
namespace {

// A message of the toolkit held back while the application starts.
struct HeldMessage {
    QtMsgType type;
    const char* category; // the toolkit's own, which lives as long as the program
    QString text;
};

// While the application starts, the toolkit's messages are held: if it gives up on its display,
// its advice is not shown, only the caller's one line.
class StartMessages {
public:
    explicit StartMessages(const std::function<int()>& cannotStart) {
        cannotStart_ = &cannotStart;
        previous_ = qInstallMessageHandler(&StartMessages::hold);
    }
    StartMessages(const StartMessages&) = delete;
    StartMessages& operator=(const StartMessages&) = delete;
    // The application has started: what was held shows as it would have.
    ~StartMessages() {
        qInstallMessageHandler(previous_);
        for (const HeldMessage& message : held()) {
            previous_(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category),
                      message.text);
        }
        held().clear();
        cannotStart_ = nullptr;
    }

private:
    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtFatalMsg) {
            // The toolkit would abort on return: the only fatal error of its start is a
            // display it could not open.
            std::_Exit((*cannotStart_)());
        }
        held().push_back({type, context.category, text});
    }
    static std::vector<HeldMessage>& held() {
        static std::vector<HeldMessage> messages;
        return messages;
    }

    static inline const std::function<int()>* cannotStart_ = nullptr;
    static inline QtMessageHandler previous_ = nullptr;
};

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
             const std::function<Startup(const std::vector<std::string>& arguments)>& start,
             const std::function<int()>& cannotStart) {
    std::optional<StartMessages> starting(std::in_place, cannotStart);
    QApplication application(argc, argv);
    starting.reset();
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
