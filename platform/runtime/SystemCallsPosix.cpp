#include "SystemCalls.h"

#include <cerrno>
#include <climits>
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

std::optional<std::size_t> ReadSomeAt(FileHandle handle, std::int64_t offset,
                                      std::span<std::uint8_t> buffer, std::string& reason) {
    while (true) {
        const ssize_t got = ::pread(static_cast<int>(handle), buffer.data(), buffer.size(),
                                    static_cast<off_t>(offset));
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            reason = std::generic_category().message(errno);
            return std::nullopt;
        }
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

bool StandardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

// PATH_MAX counts the ending NUL.
std::size_t LongestName() {
    return PATH_MAX - 1;
}

std::optional<std::string> OpenRefusal(const std::string& name) {
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::generic_category().message(errno);
    }
    ::close(descriptor);
    return std::nullopt;
}

std::optional<FileHandle> OpenStream(const std::optional<std::string>& name, std::string& reason) {
    if (!name) {
        return STDIN_FILENO;
    }
    // A list may come from a FIFO (a shell's process substitution): this open may wait for it.
    const int descriptor = ::open(name->c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        reason = std::generic_category().message(errno);
        return std::nullopt;
    }
    return descriptor;
}

std::optional<std::size_t> ReadStream(FileHandle handle, std::span<char> buffer,
                                      std::string& reason) {
    while (true) {
        const ssize_t count = ::read(static_cast<int>(handle), buffer.data(), buffer.size());
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            reason = std::generic_category().message(errno);
            return std::nullopt;
        }
    }
}

void CloseStream(FileHandle handle) {
    if (handle != STDIN_FILENO) {
        ::close(static_cast<int>(handle));
    }
}

std::error_code WriteToStandardOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return {errno, std::generic_category()};
        }
        if (written == 0) {
            return std::make_error_code(std::errc::io_error); // nothing taken, no reason given
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

void OccupyClosedStandardStreams() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // Opened for reading only: a write to it fails.
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened >= 0 && opened != descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

} // namespace quaverly::system
