#include "SafeReplace.h"

#include "BackupFile.h"
#include "PathNames.h"
#include "RepairTemporary.h"
#include "SystemCalls.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace quaverly {
namespace {

constexpr const char* kChanged = "the file changed meanwhile";

// What stands beside the original until the replace is done: the new file, open or closed,
// and the backup. Whatever is still here when it goes is removed.
class Undo {
public:
    Undo() = default;
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;
    ~Undo() {
        close();
        for (const std::string& name : names_) {
            (void)system::RemoveFile(name);
        }
    }

    void add(std::string name) { names_.push_back(std::move(name)); }
    void holdOpen(system::FileHandle handle) { open_ = handle; }

    // Closes the new file, if it is still open: a failed close is a failed write.
    system::CallResult close() {
        if (open_ == system::kNoFile) {
            return std::nullopt;
        }
        return system::CloseWritten(std::exchange(open_, system::kNoFile));
    }

    // The replace is done: everything stays.
    void release() { names_.clear(); }

private:
    system::FileHandle open_ = system::kNoFile;
    std::vector<std::string> names_;
};

// The name to replace: the file a symbolic link leads to, or the name itself.
std::optional<std::string> FileToReplace(const std::string& name, std::string& failure) {
    if (!system::IsSymbolicLink(name)) {
        return name;
    }
    std::string reason;
    std::optional<std::string> target = system::LinkTarget(name, reason);
    if (!target) {
        failure = "cannot follow the link: " + reason;
    }
    return target;
}

// Why the file may not be replaced as it stands now; nothing when it may.
std::optional<std::string> Refusal(const std::string& name, const FileIdentity& expected) {
    std::string reason;
    const std::optional<FileIdentity> now = system::IdentityOfFile(name, reason);
    if (!now) {
        return "cannot read its status: " + reason;
    }
    if (now->links > 1) {
        return "it has " + std::to_string(now->links) + " hard links: the repair would split them";
    }
    if (!SameContent(*now, expected)) {
        return kChanged;
    }
    if (const system::CallResult refused = system::CheckWritable(name)) {
        return "cannot write to it: " + refused->words;
    }
    return std::nullopt;
}

// Writes, flushes and closes the new file; what went wrong, or nothing.
std::optional<std::string> WriteNewFile(const RepairTemporary& temporary, Undo& undo,
                                        const FileIdentity& original, const WriteFunction& write,
                                        const SafeReplaceOptions& options) {
    WriteSink sink(temporary.handle);
    const bool wrote = write(sink);
    if (sink.failure()) {
        return "cannot write the new file: " + *sink.failure();
    }
    if (!wrote) {
        return "the new content could not be made";
    }
    // The attributes before the flush, so that the disk has them with the content.
    if (const system::CallResult failed =
            system::GiveAttributesOf(temporary.handle, original, options.keepModificationTime)) {
        return "cannot give the new file the original's mode: " + failed->words;
    }
    if (const system::CallResult failed = system::FlushToDisk(temporary.handle)) {
        return "cannot flush the new file to the disk: " + failed->words;
    }
    if (const system::CallResult failed = undo.close()) {
        return "cannot write the new file: " + failed->words;
    }
    return std::nullopt;
}

SafeReplaceOutcome Failed(SafeReplaceOutcome outcome, std::string failure) {
    outcome.failure = std::move(failure);
    return outcome;
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::string& name) {
    std::string reason;
    return system::IdentityOfFile(name, reason);
}

SafeReplaceOutcome ReplaceSafely(const std::string& name, const FileIdentity& expected,
                                 const WriteFunction& write, const VerifyFunction& verify,
                                 SafeReplaceOptions options) {
    SafeReplaceOutcome outcome;
    std::string failure;
    const std::optional<std::string> target = FileToReplace(name, failure);
    if (!target) {
        return Failed(outcome, failure);
    }
    outcome.replacedName = *target;
    if (std::optional<std::string> refusal = Refusal(*target, expected)) {
        return Failed(outcome, std::move(*refusal));
    }
    // The original's current mode and owner, which a change of them alone since `expected`
    // was taken may have altered without touching its bytes.
    const std::optional<FileIdentity> original = IdentityOf(*target);
    if (!original) {
        return Failed(outcome, kChanged);
    }

    Undo undo;
    system::CallFailure created;
    const std::optional<RepairTemporary> temporary = CreateRepairTemporary(*target, created);
    if (!temporary) {
        return Failed(outcome, "cannot create a new file in its folder: " + created.words);
    }
    undo.add(temporary->name);
    undo.holdOpen(temporary->handle);
    if (std::optional<std::string> failed =
            WriteNewFile(*temporary, undo, *original, write, options)) {
        return Failed(outcome, std::move(*failed));
    }
    if (!verify(temporary->name)) {
        return Failed(outcome, "the check of the new file refused it");
    }
    // The last look before the rename: a write since the plan was made would be lost.
    if (std::optional<std::string> refusal = Refusal(*target, expected)) {
        return Failed(outcome, std::move(*refusal));
    }
    if (options.keepBackup) {
        const std::optional<std::string> backup = MakeBackup(*target, expected, failure);
        if (!backup) {
            return Failed(outcome, failure);
        }
        undo.add(*backup);
        outcome.backupName = *backup;
    }
    if (const system::CallResult failed = system::RenameOver(temporary->name, *target)) {
        outcome.backupName.clear();
        return Failed(outcome, "cannot put the new file in its place: " + failed->words);
    }
    undo.release();
    outcome.replaced = true;
    if (const system::CallResult failed = system::FlushFolderOf(*target)) {
        outcome.failure = "replaced, but the folder could not be flushed: " + failed->words;
    }
    return outcome;
}

std::vector<std::string> RemoveLeftoversOf(const std::string& name) {
    std::string failure;
    const std::optional<std::string> target = FileToReplace(name, failure);
    std::vector<std::string> removed;
    if (!target) {
        return removed;
    }
    std::filesystem::path folder = PathOfName(*target).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // Only a file of ours: a link or a folder of that name is someone else's.
        const std::string fileName = NameOfPath(entry->path().filename());
        std::error_code kindError;
        if (!IsRepairTemporaryOf(*target, fileName) || !entry->is_regular_file(kindError) ||
            entry->is_symlink(kindError)) {
            continue;
        }
        const std::string leftover = NameOfPath(entry->path());
        if (!system::RemoveFile(leftover)) {
            removed.push_back(leftover);
        }
    }
    return removed;
}

} // namespace quaverly
