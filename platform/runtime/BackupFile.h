#pragma once

#include "FileIdentity.h"

#include <optional>
#include <string>

namespace quaverly {

// NAME.bak for 0, NAME.bak.1, NAME.bak.2 ... after it.
[[nodiscard]] std::string BackupName(const std::string& name, int number);

// Keeps the file `name` holds, which must still be `expected`, under the first backup name that
// is free: a second hard link to it, costing no copy; where the file system has no hard links,
// a copy written beside it as safely as a repair, with its mode, owner and time. The backup's
// name, or nothing with what went wrong in `failure`; then no backup is left.
[[nodiscard]] std::optional<std::string>
MakeBackup(const std::string& name, const FileIdentity& expected, std::string& failure);

// The copy MakeBackup falls back to.
[[nodiscard]] std::optional<std::string>
CopyToBackup(const std::string& name, const FileIdentity& expected, std::string& failure);

} // namespace quaverly
