#pragma once

#include <cstdio>
#include <unistd.h>

// Writes back what is dirty, then drops the page cache, the directory entries and the file
// status the kernel keeps: the next reads come from the storage. Linux, as root; false elsewhere.
inline bool DropCaches() {
    ::sync();
    std::FILE* control = std::fopen("/proc/sys/vm/drop_caches", "w");
    if (control == nullptr) {
        return false;
    }
    const bool written = std::fputs("3\n", control) >= 0;
    return std::fclose(control) == 0 && written;
}
