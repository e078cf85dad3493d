#include "PathList.h"

#include "SystemCalls.h"

#include <optional>

namespace quaverly::cli {

PathList ReadPathList(const std::string& source, char separator) {
    PathList list;
    const std::optional<std::string> contents =
        system::ReadToEnd(source == "-" ? std::nullopt : std::optional(source), list.error);
    if (!contents) {
        return list;
    }
    list.read = true;
    std::size_t start = 0;
    while (start < contents->size()) {
        std::size_t end = contents->find(separator, start);
        if (end == std::string::npos) {
            end = contents->size();
        }
        if (end > start) {
            list.paths.push_back(contents->substr(start, end - start));
        }
        start = end + 1;
    }
    return list;
}

} // namespace quaverly::cli
