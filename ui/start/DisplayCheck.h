#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quaverly {

// Reads an environment variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char*)>;

// Whether the toolkit will find a display to open: on a system whose windows need an X server
// or a Wayland compositor, the environment must name one, or a platform must be chosen (in the
// environment or with the toolkit's -platform option). Checked before the toolkit starts,
// since it aborts where it finds none.
[[nodiscard]] bool DisplayNamed(const EnvironmentReader& environment,
                                const std::vector<std::string>& arguments);

// The one line that says there is no display and what to do instead, with "\n".
[[nodiscard]] std::string NoDisplayText(std::string_view programName);

// The same line for a display that the environment names but that does not answer (a stale
// DISPLAY, a WAYLAND_DISPLAY with no compositor): it names what the environment holds, escaped.
[[nodiscard]] std::string DisplayNotThereText(std::string_view programName,
                                              const EnvironmentReader& environment);

} // namespace quaverly
