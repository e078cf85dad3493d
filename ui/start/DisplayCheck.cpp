/*
 * Judges from the environment and the arguments alone whether a window can be shown, and words the
 * refusal for when it cannot. It tries no connection, so a display that is named but unreachable
 * still passes.
 */
#include "DisplayCheck.h"

#include <algorithm>

namespace quaverly {

bool DisplayNamed(const EnvironmentReader& environment, const std::vector<std::string>& arguments) {
#if defined(_WIN32) || defined(__APPLE__)
    // The system's own windows: there is always a display to open.
    static_cast<void>(environment);
    static_cast<void>(arguments);
    return true;
#else
    const auto set = [&environment](const char* name) {
        const char* value = environment(name);
        // A variable set to an empty value counts as unset, so "DISPLAY=" alone does not pass.
        return value != nullptr && *value != '\0';
    };
    const auto choosesPlatform = [](const std::string& argument) {
        // The value is not checked: "-platform=x" and a bare "-platform" both count, "-platformx"
        // does not.
        return argument == "-platform" || argument == "--platform" ||
               argument.starts_with("-platform=") || argument.starts_with("--platform=");
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM") ||
           std::any_of(arguments.begin(), arguments.end(), choosesPlatform);
#endif
}

std::string NoDisplayText(std::string_view programName) {
    const std::string name(programName);
    return name + ": no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is " +
           "set): start it with 'xvfb-run " + name +
           "', or use the batch command ('quaverly-report PATH...')\n";
}

} // namespace quaverly
