#pragma once

#include <vector>

namespace quaverly::testing {

// While it lives, a process running as root acts as the user "nobody" (group "nogroup", no
// supplementary groups), on every thread, and the programs it starts run as that user too: a
// case about a file or folder without permissions then sees what a user sees, where root would
// read everything. Root comes back when it goes. Elsewhere (not root, or Windows, whose access
// lists are another matter) it changes nothing. Fails with an exception when the user cannot be
// taken, rather than let the case pass as root.
//
// Make the fixture first, as root, and take the permissions away; the user must be able to reach
// the rest (a TempFolder and the files written in it are, under the usual umask). Let the guard
// go before the fixture, so that root removes it:
//     const TempFolder folder;  ...  const AsUnprivilegedUser user;  (the case, its checks)
class AsUnprivilegedUser {
public:
    AsUnprivilegedUser();
    AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
    AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;
    ~AsUnprivilegedUser();

private:
    // Takes root back, if it was given up; ends the process when it cannot.
    void restore();

    // What root had, given back at the end.
    bool dropped_ = false;
    std::vector<unsigned int> groups_;
    unsigned int realGroup_ = 0;
    unsigned int effectiveGroup_ = 0;
    unsigned int savedGroup_ = 0;
    int dumpable_ = 0;
};

} // namespace quaverly::testing
