#include "DisplayCheck.h"
#include "FormsApplication.h"
#include "StartCommand.h"
#include "frmDovoz.h"

#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

// Help, version and a usage error are answered on the terminal, with no window.
int Answer(const quaverly::StartCommand& command, const std::string& program) {
    using Action = quaverly::StartCommand::Action;
    switch (command.action) {
    case Action::PrintHelp:
        std::fputs(quaverly::HelpText(program).c_str(), stdout);
        return 0;
    case Action::PrintVersion:
        std::fputs(quaverly::VersionText(QUAVERLY_VERSION).c_str(), stdout);
        return 0;
    case Action::UsageError:
        std::fputs(quaverly::UsageErrorText(program, command.unknownOption).c_str(), stderr);
        return 2;
    case Action::OpenWindow:
        break;
    }
    return 0;
}

} // namespace

// The forms runtime starts the program with its main window; the program has no start of its own.
int main(int argc, char** argv) {
    using Action = quaverly::StartCommand::Action;
    const std::string program = quaverly::ProgramName(argc > 0 ? argv[0] : "");
    // Help and version before the application exists, which would need a display. Other
    // options wait for it: it takes its own (-platform...) out of the command line first.
    const std::vector<std::string> arguments(argv + (argc > 0), argv + argc);
    const quaverly::StartCommand early = quaverly::ReadStartCommand(arguments);
    if (early.action == Action::PrintHelp || early.action == Action::PrintVersion) {
        return Answer(early, program);
    }
    // Without a display the toolkit would abort with a page of advice: say it in one line.
    const auto environment = [](const char* name) {
        return std::getenv(name);
    };
    if (!quaverly::DisplayNamed(environment, arguments)) {
        if (early.action == Action::UsageError) {
            return Answer(early, program);
        }
        std::fputs(quaverly::NoDisplayText(program).c_str(), stderr);
        return 1;
    }
    return quaverly::RunForms(
        argc, argv,
        [&program](const std::vector<std::string>& arguments) {
            const quaverly::StartCommand command = quaverly::ReadStartCommand(arguments);
            if (command.action != Action::OpenWindow) {
                return quaverly::Startup{nullptr, Answer(command, program)};
            }
            auto* window = new quaverly::frmDovoz;
            if (command.path) {
                // Once the window is up, so that a message about the path shows over it.
                QTimer::singleShot(0, window,
                                   [window, path = *command.path] { window->OpenPath(path); });
            }
            return quaverly::Startup{window, 0};
        },
        [&program, &environment] {
            std::fputs(quaverly::DisplayNotThereText(program, environment).c_str(), stderr);
            return 1;
        });
}
