#pragma once

#include <string>
#include <vector>

namespace quaverly::cli {

struct PathList {
    bool read = false;
    std::string error; // the system's reason when the list cannot be read
    std::vector<std::string> paths;
};

// The paths in a file ("-" for standard input), each ended by `separator` (the last one may
// lack it). A path keeps every byte it has, a carriage return too; empty entries are skipped.
[[nodiscard]] PathList ReadPathList(const std::string& source, char separator);

} // namespace quaverly::cli
