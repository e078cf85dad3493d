#pragma once

#include <cerrno>
#include <map>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

// Counts the opens of the files in one folder from now on, by any process, as the kernel tells
// them: a file read from memory after one open shows once, a file opened again twice.
namespace quaverly::uitest {

class FileOpens {
public:
    explicit FileOpens(const std::string& folder)
        : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        watching_ =
            descriptor_ >= 0 && inotify_add_watch(descriptor_, folder.c_str(), IN_OPEN) >= 0;
    }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;
    ~FileOpens() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }

    [[nodiscard]] bool watching() const { return watching_; }

    // The opens of each name since the last call; the events are all queued once the opens
    // have returned.
    [[nodiscard]] std::map<std::string, int> take() {
        std::map<std::string, int> opens;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(descriptor_, buffer, sizeof buffer);
            if (got <= 0) {
                return opens;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) {
                    ++opens[event->name];
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int descriptor_;
    bool watching_ = false;
};

} // namespace quaverly::uitest
