#pragma once

#include "FileIdentity.h"
#include "WriteSink.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quaverly {

// The identity of the file that the name leads to, through symbolic links: the file that
// ReplaceSafely replaces. Nothing for a name that leads to no regular file.
[[nodiscard]] std::optional<FileIdentity> IdentityOf(const std::string& name);

// Re-reads the new file by its name, before it takes the original's place: false refuses it.
using VerifyFunction = std::function<bool(const std::string& newFile)>;

struct SafeReplaceOptions {
    bool keepBackup = true;
    // The new file gets the original's modification time, so that the change looks like none
    // to the programs that sort or sync by it.
    bool keepModificationTime = false;
};

struct SafeReplaceOutcome {
    bool replaced = false;
    std::string replacedName; // the file replaced: a symbolic link's target
    std::string backupName;   // when a backup was kept
    // What was refused or failed, in the system's words where it spoke. Empty when replaced,
    // but for a folder that could not be flushed after the rename.
    std::string failure;
};

// Replaces the file `name` leads to with what `write` writes, and never loses it: the new
// content goes into a new file beside it (RepairTemporary.h: same folder, so the same file
// system and an atomic rename), flushed to the disk; `verify` sees it; the original must still
// be `expected` (else "the file changed meanwhile"); the new file gets its mode and, where
// allowed, owner and group; the original gets a backup link (BackupFile.h); the new file is
// renamed over it; the folder is flushed.
//
// A symbolic link is followed: its target is replaced and the link is left as it is, leading
// to the new content. Refused with nothing written: a file with more than one hard link (the
// rename would leave the other names with the old content), a file this user may not write, a
// folder that takes no new file. On every failure the original keeps its bytes, time and inode,
// and nothing is left beside it: neither the new file nor the backup. It never writes into the
// original. On Windows the original must not be open, even for reading, or the rename fails.
SafeReplaceOutcome ReplaceSafely(const std::string& name, const FileIdentity& expected,
                                 const WriteFunction& write, const VerifyFunction& verify,
                                 SafeReplaceOptions options = {});

// Removes the new files that a killed repair of `name` left beside it (RepairTemporary.h), and
// nothing else; the names it removed.
std::vector<std::string> RemoveLeftoversOf(const std::string& name);

} // namespace quaverly
