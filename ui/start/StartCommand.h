#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaverly {

// What the window program's command line asks for.
struct StartCommand {
    enum class Action { OpenWindow, PrintHelp, PrintVersion, UsageError };
    Action action = Action::OpenWindow;
    // The file or folder to open, with its bytes as given: the first path, when there are several.
    std::optional<std::string> path;
    std::string unknownOption; // for a usage error
};

// Reads the arguments after the program's name. The first of --help, --version or an unknown
// option decides; "--" ends the options, so a path may start with "-".
[[nodiscard]] StartCommand ReadStartCommand(const std::vector<std::string>& arguments);

// The program's name as the user knows it: the last part of the path it was started by.
[[nodiscard]] std::string ProgramName(std::string_view startedAs);

[[nodiscard]] std::string HelpText(std::string_view programName);
[[nodiscard]] std::string VersionText(std::string_view version);
// The option is shown escaped: it cannot steer the terminal.
[[nodiscard]] std::string UsageErrorText(std::string_view programName,
                                         std::string_view unknownOption);

} // namespace quaverly
