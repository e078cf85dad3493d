/*
 * Turns the window program's arguments into a StartCommand and builds the texts for the outcomes
 * that open no window. The functions return their results and leave printing and exiting to the
 * caller, who picks the text by the command's action.
 */
#include "StartCommand.h"

#include "PathNames.h"
#include "ShownName.h"

namespace quaverly {

StartCommand ReadStartCommand(const std::vector<std::string>& arguments) {
    StartCommand command;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // The size test comes first because front() is undefined on an empty string; it also makes
        // a lone "-" a path.
        const bool option = !optionsEnded && argument.size() > 1 && argument.front() == '-';
        if (!option) {
            // Later paths are dropped, but the loop goes on, so "a.mp3 --help" still prints the
            // help.
            if (!command.path) {
                command.path = argument;
            }
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help") {
            command.action = StartCommand::Action::PrintHelp;
            return command;
        } else if (argument == "--version") {
            command.action = StartCommand::Action::PrintVersion;
            return command;
        } else {
            // Options match whole, so "-h" and "--help=x" both end here.
            command.action = StartCommand::Action::UsageError;
            command.unknownOption = argument;
            return command;
        }
    }
    return command;
}

std::string ProgramName(std::string_view startedAs) {
    // Windows takes either separator; elsewhere a backslash is part of a name.
    const std::size_t lastSeparator = startedAs.find_last_of(kSystemNamesAreWide ? "/\\" : "/");
    const std::string_view name =
        lastSeparator == std::string_view::npos ? startedAs : startedAs.substr(lastSeparator + 1);
    // A name ending in a separator, such as "bin/", leaves nothing after it, hence the fallback.
    return name.empty() ? std::string("quaverly") : std::string(name);
}

std::string HelpText(std::string_view programName) {
    // Copied because before C++26 a string_view cannot be joined to a string with +.
    const std::string name(programName);
    return "Usage: " + name + " [PATH]\n" +
           "Shows the technical facts of MPEG audio files (*.mp3) in a window.\n"
           "\n"
           "PATH is a folder to open in the folder and file lists, or a file to open in its\n"
           "folder, selected and reported. A file or folder dropped on the window opens the\n"
           "same way. Right-clicking the report offers \"Exact analysis\" (Ctrl+E): the true\n"
           "play length of the file, as quaverly-report gives it; right-clicking the totals\n"
           "offers \"Exact total\" (Ctrl+Shift+E), the same for every file of the folder.\n"
           "\n"
           "Options:\n"
           "  --help     Print this help and exit.\n"
           "  --version  Print the version and exit.\n";
}

std::string VersionText(std::string_view version) {
    // The name is fixed, so a renamed executable still reports "quaverly".
    return "quaverly " + std::string(version) + "\n";
}

std::string UsageErrorText(std::string_view programName, std::string_view unknownOption) {
    return std::string(programName) + ": unknown option '" + ShownName(unknownOption) +
           "' (see --help)\n";
}

} // namespace quaverly
