/*
 * Counts the opens of a file or folder through an inotify descriptor, which the constructor sets
 * up and take() drains; as it is non-blocking, the read ends the loop once the queue is empty.
 */
#include "FileOpens.h"

#ifndef _WIN32

#include <algorithm>
#include <sys/inotify.h>
#include <unistd.h>

namespace quaverly::testing {

FileOpens::FileOpens(const std::string& fileOrFolder)
    : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    watching_ = descriptor_ >= 0 && ::inotify_add_watch(descriptor_, fileOrFolder.c_str(),
                                                        IN_OPEN | IN_ACCESS | IN_CLOSE) >= 0;
}

FileOpens::~FileOpens() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

FileOpens::Seen FileOpens::take() {
    Seen seen;
    int open = 0;
    alignas(inotify_event) char buffer[1 << 16];
    for (ssize_t got; (got = ::read(descriptor_, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_OPEN) != 0) {
                ++seen.opens[event->len > 0 ? std::string(event->name) : std::string()];
                seen.mostOpenAtOnce = std::max(seen.mostOpenAtOnce, ++open);
            }
            open -= (event->mask & IN_CLOSE) != 0 ? 1 : 0;
            // A record is the fixed header plus len bytes of padded name; len is 0 for a file
            // watched itself, so the step is then the header alone.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return seen;
}

} // namespace quaverly::testing

#endif
