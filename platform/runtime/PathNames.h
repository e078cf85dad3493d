#pragma once

#include "SystemCalls.h"

#include <filesystem>
#include <string>
#include <type_traits>

namespace quaverly {

// Whether the system's names are UTF-16 (Windows), which this program carries as UTF-8, rather
// than bytes taken as they are.
inline constexpr bool kSystemNamesAreWide =
    std::is_same_v<std::filesystem::path::value_type, wchar_t>;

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
