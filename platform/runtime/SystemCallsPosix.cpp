#include "SystemCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quaverly::system {

std::optional<OpenedFile> OpenRegularFileForReading(const std::string& name) {
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever.
    // It does not change reads of a regular file.
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return std::nullopt;
    }
    return OpenedFile{descriptor, static_cast<std::int64_t>(status.st_size)};
}

std::size_t ReadSomeAt(FileHandle handle, std::int64_t offset, std::span<std::uint8_t> buffer) {
    while (true) {
        const ssize_t got = ::pread(static_cast<int>(handle), buffer.data(), buffer.size(),
                                    static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
}

void CloseFile(FileHandle handle) {
    ::close(static_cast<int>(handle));
}

// POSIX names are bytes and stay exactly those bytes both ways.
std::optional<std::filesystem::path> PathFromName(const std::string& name) {
    return std::filesystem::path(name);
}

std::optional<std::string> NameFromPath(const std::filesystem::path& path) {
    return path.native();
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace quaverly::system
