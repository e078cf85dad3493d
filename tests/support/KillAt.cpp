// Loaded into a program under test with LD_PRELOAD: the program is killed (SIGKILL, which it
// cannot handle) on its first call of the one named in QUAVERLY_KILL_AT ("fsync", "link" or
// "rename"), before the call is made, as a power cut or an OOM kill would stop it there.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

void KillIfAt(const char* call) {
    const char* at = std::getenv("QUAVERLY_KILL_AT");
    if (at != nullptr && std::strcmp(at, call) == 0) {
        std::raise(SIGKILL);
    }
}

template <typename Function> Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int descriptor) {
    KillIfAt("fsync");
    static const auto next = Next<int (*)(int)>("fsync");
    return next(descriptor);
}

extern "C" int link(const char* from, const char* to) {
    KillIfAt("link");
    static const auto next = Next<int (*)(const char*, const char*)>("link");
    return next(from, to);
}

extern "C" int rename(const char* from, const char* to) {
    KillIfAt("rename");
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}
