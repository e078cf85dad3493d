#include "Unprivileged.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace quaverly::testing {

#ifdef _WIN32

AsUnprivilegedUser::AsUnprivilegedUser() = default;
AsUnprivilegedUser::~AsUnprivilegedUser() = default;
void AsUnprivilegedUser::restore() {}

#else

namespace {

// The user and group that own nothing, as the system names them; their usual numbers otherwise.
constexpr uid_t kNobodyFallback = 65534;
constexpr gid_t kNogroupFallback = 65534;

uid_t NobodyUser() {
    const passwd* user = ::getpwnam("nobody");
    return user != nullptr ? user->pw_uid : kNobodyFallback;
}

gid_t NogroupGroup() {
    const group* found = ::getgrnam("nogroup");
    return found != nullptr ? found->gr_gid : kNogroupFallback;
}

void Check(int result, const char* call) {
    if (result != 0) {
        throw std::runtime_error(std::string("cannot act as an unprivileged user: ") + call + ": " +
                                 std::strerror(errno));
    }
}

} // namespace

AsUnprivilegedUser::AsUnprivilegedUser() {
    if (::geteuid() != 0) {
        return;
    }
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(count < 0 ? 0 : count));
    Check(::getgroups(count, groups.data()) == count ? 0 : -1, "getgroups");
    groups_.assign(groups.begin(), groups.end());
    gid_t real = 0;
    gid_t effective = 0;
    gid_t saved = 0;
    Check(::getresgid(&real, &effective, &saved), "getresgid");
    realGroup_ = real;
    effectiveGroup_ = effective;
    savedGroup_ = saved;
    dumpable_ = ::prctl(PR_GET_DUMPABLE);
    const uid_t user = NobodyUser();
    const gid_t group = NogroupGroup();
    dropped_ = true;
    try {
        // The saved IDs stay root's, so that root can be taken back; the real ones change too,
        // so that a program started meanwhile is that user through and through.
        Check(::setgroups(0, nullptr), "setgroups");
        Check(::setresgid(group, group, saved), "setresgid");
        Check(::setresuid(user, user, 0), "setresuid");
        // A change of user makes the process undumpable, and its /proc entries root's: this
        // user could then not count its own open files.
        Check(::prctl(PR_SET_DUMPABLE, 1), "prctl");
    } catch (...) {
        restore(); // no destructor runs for a constructor that throws
        throw;
    }
}

AsUnprivilegedUser::~AsUnprivilegedUser() {
    restore();
}

void AsUnprivilegedUser::restore() {
    if (!dropped_) {
        return;
    }
    dropped_ = false;
    const std::vector<gid_t> groups(groups_.begin(), groups_.end());
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(realGroup_, effectiveGroup_, savedGroup_) != 0 ||
        ::setgroups(groups.size(), groups.data()) != 0 ||
        ::prctl(PR_SET_DUMPABLE, dumpable_) != 0) {
        // Every later case of the process would run as the wrong user.
        std::fputs("cannot act as root again\n", stderr);
        std::terminate();
    }
}

#endif

} // namespace quaverly::testing
