#pragma once

#include "SystemCalls.h"

#include <filesystem>
#include <string>

namespace quaverly {

// A name as a path and back, the way the system reads names (bytes on POSIX, UTF-8 on Windows).
// A name no path can hold gives the empty path, and a path no name can hold the empty name:
// neither opens anything.
[[nodiscard]] inline std::filesystem::path PathOfName(const std::string& name) {
    return system::PathFromName(name).value_or(std::filesystem::path());
}

[[nodiscard]] inline std::string NameOfPath(const std::filesystem::path& path) {
    return system::NameFromPath(path).value_or(std::string());
}

} // namespace quaverly
