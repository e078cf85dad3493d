#include "PathList.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace quaverly::cli {
namespace {

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

// Fails with the system's reason; reads to the end whatever the descriptor is (a pipe too).
bool ReadAll(int descriptor, std::string& contents, std::string& error) {
    std::array<char, 64 * 1024> buffer{};
    while (true) {
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        if (count == 0) {
            return true;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = SystemReason(errno);
            return false;
        }
        contents.append(buffer.data(), static_cast<std::size_t>(count));
    }
}

} // namespace

PathList ReadPathList(const std::string& source, char separator) {
    PathList list;
    std::string contents;
    if (source == "-") {
        list.read = ReadAll(STDIN_FILENO, contents, list.error);
    } else {
        const int descriptor = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            list.error = SystemReason(errno);
            return list;
        }
        list.read = ReadAll(descriptor, contents, list.error);
        ::close(descriptor);
    }
    if (!list.read) {
        return list;
    }
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find(separator, start);
        if (end == std::string::npos) {
            end = contents.size();
        }
        if (end > start) {
            list.paths.push_back(contents.substr(start, end - start));
        }
        start = end + 1;
    }
    return list;
}

} // namespace quaverly::cli
