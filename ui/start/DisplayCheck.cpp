/*
 * Tells whether a display has been named in the environment or on the command line, and words the
 * one-line errors for when none is or the one named does not answer. The check only looks for a
 * name and opens nothing, so a display that is named but dead passes it and is reported later
 * through DisplayNotThereText.
 */
#include "DisplayCheck.h"

#include "ShownName.h"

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
        // A variable that is set but empty counts as unset.
        const char* value = environment(name);
        return value != nullptr && *value != '\0';
    };
    // Only the option itself is matched, so "-platform" passes even with no value after it.
    const auto choosesPlatform = [](const std::string& argument) {
        return argument == "-platform" || argument == "--platform" ||
               argument.starts_with("-platform=") || argument.starts_with("--platform=");
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM") ||
           std::any_of(arguments.begin(), arguments.end(), choosesPlatform);
#endif
}

namespace {

std::string NoDisplayLine(const std::string& name, const std::string& why) {
    return name + ": no display to show the window on (" + why + "): start it with 'xvfb-run " +
           name + "', or use the batch command ('quaverly-report PATH...')\n";
}

} // namespace

std::string NoDisplayText(std::string_view programName) {
    return NoDisplayLine(std::string(programName), "neither DISPLAY nor WAYLAND_DISPLAY is set");
}

std::string DisplayNotThereText(std::string_view programName,
                                const EnvironmentReader& environment) {
    std::string named;
    // With DISPLAY and WAYLAND_DISPLAY both set, both are listed, joined by " or "; the list stays
    // empty when only a -platform option chose the display.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = environment(variable);
        if (value != nullptr && *value != '\0') {
            named += (named.empty() ? "" : " or ") + std::string(variable) + "=" + ShownName(value);
        }
    }
    return NoDisplayLine(std::string(programName), named.empty()
                                                       ? "the display chosen does not answer"
                                                       : "nothing answers at " + named);
}

} // namespace quaverly
