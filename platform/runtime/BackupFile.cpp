/*
 * Keeps a file's present content under the first free backup name beside it. MakeBackup tries a
 * link first, which copies no bytes, and turns to CopyToBackup where links are not supported.
 * CopyToBackup finishes and flushes a temporary before giving it a backup name, so an incomplete
 * copy never carries one. Both check the identity the caller expects only after taking the
 * content, and remove what they made if it differs. An empty CallResult means success throughout.
 */
#include "BackupFile.h"

#include "RepairTemporary.h"
#include "SystemCalls.h"

#include <cstdint>
#include <vector>

namespace quaverly {
namespace {

// Past this many backups of one file something else is wrong.
constexpr int kMostBackups = 10000;

constexpr const char* kChanged = "the file changed meanwhile";

// A file whose identity cannot be read counts as changed.
bool StillExpected(const std::string& name, const FileIdentity& expected) {
    std::string reason;
    const std::optional<FileIdentity> now = system::IdentityOfFile(name, reason);
    return now && SameContent(*now, expected);
}

// Copies what `source` holds to the end of `target`; the system's words when it could not.
std::optional<std::string> CopyContent(system::FileHandle source, system::FileHandle target) {
    std::vector<std::uint8_t> buffer(1 << 20);
    std::int64_t offset = 0;
    while (true) {
        std::string reason;
        const std::optional<std::size_t> got = system::ReadSomeAt(source, offset, buffer, reason);
        if (!got) {
            return reason;
        }
        // A read of zero bytes is the end of the file; an empty file ends here at once.
        if (*got == 0) {
            return std::nullopt;
        }
        if (const system::CallResult failed =
                system::WriteAll(target, std::span(buffer).first(*got))) {
            return failed->words;
        }
        // Moves on by what was read, not by the buffer's size, so a short read skips nothing.
        offset += static_cast<std::int64_t>(*got);
    }
}

// Writes the copy into a temporary that a killed run leaves recognisably ours; its name, or
// nothing (and no file) with what went wrong.
std::optional<std::string> WriteCopy(const std::string& name, const FileIdentity& expected,
                                     std::string& failure) {
    std::string refusal;
    const std::optional<system::OpenedFile> source =
        system::OpenRegularFileForReading(name, refusal);
    if (!source) {
        failure = "cannot read it for a backup copy: " + refusal;
        return std::nullopt;
    }
    system::CallFailure created;
    const std::optional<RepairTemporary> copy = CreateRepairTemporary(name, created);
    if (!copy) {
        // From here on each path has to close the source itself.
        system::CloseFile(source->handle);
        failure = "cannot create a backup copy: " + created.words;
        return std::nullopt;
    }
    std::optional<std::string> copyFailure = CopyContent(source->handle, copy->handle);
    system::CloseFile(source->handle);
    if (!copyFailure) {
        const system::CallResult given = system::GiveAttributesOf(copy->handle, expected, true);
        // The flush comes after the attributes, so that it covers them too, and is skipped when
        // they could not be given; the first failure is the one reported.
        const system::CallResult flushed = given ? given : system::FlushToDisk(copy->handle);
        if (flushed) {
            copyFailure = flushed->words;
        }
    }
    // Closed on every path, before any removal. A failure to close spoils the copy as well, but is
    // reported only when nothing failed earlier.
    const system::CallResult closed = system::CloseWritten(copy->handle);
    if (!copyFailure && closed) {
        copyFailure = closed->words;
    }
    if (copyFailure) {
        (void)system::RemoveFile(copy->name);
        failure = "cannot write a backup copy: " + *copyFailure;
        return std::nullopt;
    }
    return copy->name;
}

} // namespace

std::string BackupName(const std::string& name, int number) {
    // For "a.txt", number 0 gives "a.txt.bak" and number 1 gives "a.txt.bak.1".
    return name + ".bak" + (number == 0 ? std::string() : "." + std::to_string(number));
}

std::optional<std::string> CopyToBackup(const std::string& name, const FileIdentity& expected,
                                        std::string& failure) {
    const std::optional<std::string> copy = WriteCopy(name, expected, failure);
    if (!copy) {
        return std::nullopt;
    }
    // Read while someone wrote it, the copy would hold neither the old bytes nor the new.
    if (!StillExpected(name, expected)) {
        (void)system::RemoveFile(*copy);
        failure = kChanged;
        return std::nullopt;
    }
    for (int number = 0; number < kMostBackups; ++number) {
        const std::string backup = BackupName(name, number);
        // The rename itself finds out whether the name is free. Looking first would leave a gap in
        // which another program could take it. With ".bak" and ".bak.1" present, the third try
        // ends at ".bak.2".
        const system::CallResult moved = system::RenameToFreeName(*copy, backup);
        if (!moved) {
            return backup;
        }
        if (moved->kind != system::CallFailure::Kind::NameTaken) {
            failure = "cannot name the backup copy: " + moved->words;
            break;
        }
    }
    // Still empty only when the loop ran through all its numbers, so the caller must pass failure
    // in empty: older text would be returned in place of this reason.
    if (failure.empty()) {
        failure = "every backup name is taken";
    }
    (void)system::RemoveFile(*copy);
    return std::nullopt;
}

std::optional<std::string> MakeBackup(const std::string& name, const FileIdentity& expected,
                                      std::string& failure) {
    for (int number = 0; number < kMostBackups; ++number) {
        const std::string backup = BackupName(name, number);
        // The backup and the name now lead to the same file, so the old content lasts only while
        // the name is given a new file, not rewritten in place.
        const system::CallResult linked = system::LinkFile(name, backup);
        if (!linked) {
            // The link goes to whatever the name held then: it must be the file expected.
            if (!StillExpected(backup, expected)) {
                (void)system::RemoveFile(backup);
                failure = kChanged;
                return std::nullopt;
            }
            return backup;
        }
        if (linked->kind == system::CallFailure::Kind::NotSupported) {
            // The copy starts its own count from number 0.
            return CopyToBackup(name, expected, failure);
        }
        // Only a taken name leads on to the next number; any other failure ends the search.
        if (linked->kind != system::CallFailure::Kind::NameTaken) {
            failure = "cannot keep a backup: " + linked->words;
            return std::nullopt;
        }
    }
    failure = "every backup name is taken";
    return std::nullopt;
}

} // namespace quaverly
