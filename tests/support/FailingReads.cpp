// Loaded into a program under test with LD_PRELOAD: every positioned read that reaches the byte
// QUAVERLY_FAIL_READS_FROM or past it fails with EIO, as on a bad sector or a share that drops,
// while the bytes before it read as they are.
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using PositionedRead = ssize_t (*)(int, void*, size_t, off_t);

bool Fails(size_t count, off_t offset) {
    const char* from = std::getenv("QUAVERLY_FAIL_READS_FROM");
    return from != nullptr && count > 0 &&
           offset + static_cast<off_t>(count) > static_cast<off_t>(std::atoll(from));
}

ssize_t Read(const char* name, int descriptor, void* buffer, size_t count, off_t offset) {
    if (Fails(count, offset)) {
        errno = EIO;
        return -1;
    }
    static const auto next = reinterpret_cast<PositionedRead>(dlsym(RTLD_NEXT, name));
    return next(descriptor, buffer, count, offset);
}

} // namespace

extern "C" ssize_t pread(int descriptor, void* buffer, size_t count, off_t offset) {
    return Read("pread", descriptor, buffer, count, offset);
}

extern "C" ssize_t pread64(int descriptor, void* buffer, size_t count, off_t offset) {
    return Read("pread64", descriptor, buffer, count, offset);
}
