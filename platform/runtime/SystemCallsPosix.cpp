#include "StopRequest.h"
#include "SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <poll.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quaverly::system {
namespace {

std::string Words(int error) {
    return std::generic_category().message(error);
}

CallFailure FailureOf(int error) {
    CallFailure failure;
    failure.words = Words(error);
    if (error == EEXIST) {
        failure.kind = CallFailure::Kind::NameTaken;
    }
    // Linux says EPERM where a file system has no hard links (FAT).
    if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP) {
        failure.kind = CallFailure::Kind::NotSupported;
    }
    return failure;
}

CallResult Done(int result) {
    if (result == 0) {
        return std::nullopt;
    }
    return FailureOf(errno);
}

std::int64_t ModifiedNs(const struct stat& status) {
#ifdef __APPLE__
    const timespec& modified = status.st_mtimespec;
#else
    const timespec& modified = status.st_mtim;
#endif
    return static_cast<std::int64_t>(modified.tv_sec) * 1000000000 + modified.tv_nsec;
}

std::string FolderOf(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    return folder.empty() ? std::string(".") : folder.native();
}

EntryKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) {
        return EntryKind::Regular;
    }
    if (S_ISDIR(mode)) {
        return EntryKind::Folder;
    }
    return S_ISLNK(mode) ? EntryKind::Link : EntryKind::Other;
}

// The kind the folder tells with the entry, asked of the file itself only where the file system
// does not tell it: a status call per entry would cost more than the whole listing.
EntryKind KindOfEntry(DIR* folder, const dirent& entry) {
    switch (entry.d_type) {
    case DT_REG:
        return EntryKind::Regular;
    case DT_DIR:
        return EntryKind::Folder;
    case DT_LNK:
        return EntryKind::Link;
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::Other;
    }
    struct stat status {};
    if (::fstatat(::dirfd(folder), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return EntryKind::Other; // gone since the folder was read
    }
    return KindOfMode(status.st_mode);
}

} // namespace

bool VisitFolder(const std::string& folder,
                 const std::function<void(std::string_view name, EntryKind kind)>& visit) {
    DIR* const stream = ::opendir(folder.c_str());
    if (stream == nullptr) {
        return false;
    }
    // Only errno tells a failed read from the end of the folder.
    errno = 0;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            visit(name, KindOfEntry(stream, *entry));
        }
        errno = 0;
    }
    const bool ended = errno == 0;
    ::closedir(stream);
    return ended;
}

std::optional<EntryKind> KindOfFile(const std::string& name) {
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return KindOfMode(status.st_mode);
}

std::optional<OpenedFile> OpenRegularFileForReading(const std::string& name, std::string& reason,
                                                    bool listedRegular) {
    const std::string notRegular = "not a regular file";
    struct stat status {};
    if (!listedRegular && ::stat(name.c_str(), &status) != 0) {
        reason = std::generic_category().message(errno);
        return std::nullopt;
    }
    const bool regular = listedRegular || S_ISREG(status.st_mode);
    if (!regular) {
        reason = notRegular;
        return std::nullopt;
    }
    // O_NONBLOCK: a FIFO put in the file's place since the look above opens without waiting for
    // a writer. It does not change reads of a regular file.
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        reason = std::generic_category().message(errno);
        return std::nullopt;
    }
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        reason = notRegular;
        return std::nullopt;
    }
    return OpenedFile{descriptor, static_cast<std::int64_t>(status.st_size)};
}

std::optional<std::size_t> ReadSomeAt(FileHandle handle, std::int64_t offset,
                                      std::span<std::uint8_t> buffer, std::string& reason) {
    while (true) {
        const ssize_t got = ::pread(static_cast<int>(handle), buffer.data(), buffer.size(),
                                    static_cast<off_t>(offset));
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            reason = std::generic_category().message(errno);
            return std::nullopt;
        }
    }
}

void CloseFile(FileHandle handle) {
    ::close(static_cast<int>(handle));
}

// POSIX names are bytes and stay exactly those bytes both ways.
std::optional<std::filesystem::path> PathFromName(const std::string& name) {
    return std::filesystem::path(name);
}

std::optional<std::string> NameFromPath(const std::filesystem::path& path) {
    // A POSIX path stores its name as a std::string, so nothing is converted and the result is
    // never empty-handed.
    return path.native();
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

bool StandardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

// PATH_MAX counts the ending NUL.
std::size_t LongestName() {
    return PATH_MAX - 1;
}

std::optional<FileHandle> OpenStream(const std::optional<std::string>& name, std::string& reason) {
    if (!name) {
        return STDIN_FILENO;
    }
    // A list may come from a FIFO (a shell's process substitution): this open may wait for it.
    const int descriptor = ::open(name->c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        reason = std::generic_category().message(errno);
        return std::nullopt;
    }
    return descriptor;
}

std::optional<std::size_t> ReadStream(FileHandle handle, std::span<char> buffer,
                                      std::string& reason) {
    // A stop signal interrupts only the thread it reaches: the wait looks at the request now and
    // then, so that a reader on any thread sees it.
    constexpr int kLookEveryMilliseconds = 100;
    while (true) {
        if (StopRequested()) {
            return 0;
        }
        pollfd ready{static_cast<int>(handle), POLLIN, 0};
        const int polled = ::poll(&ready, 1, kLookEveryMilliseconds);
        if (polled == 0 || (polled < 0 && errno == EINTR)) {
            continue;
        }
        const ssize_t count = ::read(static_cast<int>(handle), buffer.data(), buffer.size());
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            reason = std::generic_category().message(errno);
            return std::nullopt;
        }
    }
}

void CloseStream(FileHandle handle) {
    if (handle != STDIN_FILENO) {
        ::close(static_cast<int>(handle));
    }
}

std::error_code WriteToStandardOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return {errno, std::generic_category()};
        }
        if (written == 0) {
            return std::make_error_code(std::errc::io_error); // nothing taken, no reason given
        }
        // One write may take only part of the text, as pipes often do: of 10 bytes with 4 taken,
        // the next round offers the other 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = QuaverlyNoteStopSignal;
    action.sa_flags = SA_RESETHAND; // the second signal ends the program; no SA_RESTART
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

void ShowUtf8OnConsoles() {}

void OccupyClosedStandardStreams() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        // Only EBADF means that the descriptor is closed; one that is open in any way is left
        // alone.
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // Opened for reading only: a write to it fails.
        const int opened = ::open("/dev/null", O_RDONLY);
        // Going upwards, open normally returns the very number that is free, and closing it then
        // would undo the work. The copy is for the case where it returned another.
        if (opened >= 0 && opened != descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

std::optional<FileIdentity> IdentityOfFile(const std::string& name, std::string& reason) {
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) {
        reason = Words(errno);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = S_ISDIR(status.st_mode) ? Words(EISDIR) : "not a regular file";
        return std::nullopt;
    }
    FileIdentity identity;
    identity.size = static_cast<std::int64_t>(status.st_size);
    identity.modifiedNs = ModifiedNs(status);
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.fileIndex = static_cast<std::uint64_t>(status.st_ino);
    identity.links = static_cast<std::uint64_t>(status.st_nlink);
    identity.mode = static_cast<std::uint32_t>(status.st_mode & 07777);
    identity.owner = static_cast<std::uint32_t>(status.st_uid);
    identity.group = static_cast<std::uint32_t>(status.st_gid);
    return identity;
}

bool IsSymbolicLink(const std::string& name) {
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::optional<std::string> LinkTarget(const std::string& name, std::string& reason) {
    const std::unique_ptr<char, decltype(&std::free)> target(::realpath(name.c_str(), nullptr),
                                                             &std::free);
    if (!target) {
        reason = Words(errno);
        return std::nullopt;
    }
    return std::string(target.get());
}

CallResult CheckWritable(const std::string& name) {
    // As the effective user, the one whose rights the writes will have.
    return Done(::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS));
}

std::optional<FileHandle> CreateNewFile(const std::string& name, CallFailure& failure) {
    const int descriptor =
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        failure = FailureOf(errno);
        return std::nullopt;
    }
    return descriptor;
}

CallResult WriteAll(FileHandle handle, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(static_cast<int>(handle), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return FailureOf(errno);
        }
        if (written == 0) {
            return FailureOf(EIO); // nothing taken, no reason given
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

CallResult GiveAttributesOf(FileHandle handle, const FileIdentity& original, bool modifiedToo) {
    const int descriptor = static_cast<int>(handle);
    // Only root may give a file away; anyone may give it a group of their own. Either refusal
    // leaves the file this user's, as a copy by this user would be.
    if (::fchown(descriptor, original.owner, original.group) != 0) {
        (void)::fchown(descriptor, static_cast<uid_t>(-1), original.group);
    }
    // After the owner: a change of owner clears the set-user-ID bits.
    if (::fchmod(descriptor, static_cast<mode_t>(original.mode)) != 0) {
        return FailureOf(errno);
    }
    if (!modifiedToo) {
        return std::nullopt;
    }
    const timespec times[2] = {
        {0, UTIME_OMIT},
        {static_cast<time_t>(original.modifiedNs / 1000000000),
         static_cast<long>(original.modifiedNs % 1000000000)},
    };
    return Done(::futimens(descriptor, times));
}

CallResult FlushToDisk(FileHandle handle) {
    return Done(::fsync(static_cast<int>(handle)));
}

CallResult CloseWritten(FileHandle handle) {
    // A close that fails has still closed the descriptor: it is never retried.
    return Done(::close(static_cast<int>(handle)));
}

CallResult LinkFile(const std::string& name, const std::string& newName) {
    return Done(::link(name.c_str(), newName.c_str()));
}

CallResult RenameOver(const std::string& from, const std::string& to) {
    return Done(::rename(from.c_str(), to.c_str()));
}

CallResult RenameToFreeName(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return std::nullopt;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return FailureOf(errno);
    }
#endif
    // Without a rename that refuses to replace, a look first: only a file made in between, by
    // someone else, under this very name, would be replaced.
    struct stat status {};
    if (::lstat(to.c_str(), &status) == 0) {
        return FailureOf(EEXIST);
    }
    return Done(::rename(from.c_str(), to.c_str()));
}

CallResult RemoveFile(const std::string& name) {
    return Done(::unlink(name.c_str()));
}

CallResult FlushFolderOf(const std::string& name) {
    const int folder = ::open(FolderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return FailureOf(errno);
    }
    const int result = ::fsync(folder);
    const int error = errno;
    ::close(folder);
    // Some file systems keep no folder apart to flush, and say so this way.
    if (result != 0 && error != EINVAL) {
        return FailureOf(error);
    }
    return std::nullopt;
}

bool NamesMayEndInCarriageReturn() {
    return true;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return {argv + std::min(argc, 1), argv + argc};
}

namespace {

// The locale the environment names for a category, as the C library reads it: LC_ALL, then the
// category's own variable, then LANG.
std::string LocaleNameFor(const char* category) {
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* name = std::getenv(variable);
        if (name != nullptr && *name != '\0') {
            return name;
        }
    }
    return "C";
}

// One category of the locale the environment names for it, with the character set of the same
// locale; nothing when the system cannot load it (a locale that is not installed).
class EnvironmentLocale {
public:
    EnvironmentLocale(int categoryMask, const char* category)
        : name_(LocaleNameFor(category)),
          locale_(::newlocale(categoryMask | LC_CTYPE_MASK, name_.c_str(),
                              static_cast<locale_t>(nullptr))) {}
    EnvironmentLocale(const EnvironmentLocale&) = delete;
    EnvironmentLocale& operator=(const EnvironmentLocale&) = delete;
    ~EnvironmentLocale() {
        if (locale_ != static_cast<locale_t>(nullptr)) {
            ::freelocale(locale_);
        }
    }

    // "fi" of "fi_FI.UTF-8".
    [[nodiscard]] std::string language() const {
        return name_.substr(0, name_.find_first_of("_.@"));
    }

    // The item in UTF-8, whatever the locale's own character set; empty without a locale.
    [[nodiscard]] std::string item(nl_item item) const {
        if (locale_ == static_cast<locale_t>(nullptr)) {
            return {};
        }
        const std::string text = ::nl_langinfo_l(item, locale_);
        const std::string_view codeset = ::nl_langinfo_l(CODESET, locale_);
        const bool ascii = std::all_of(text.begin(), text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        return ascii || codeset == "UTF-8" ? text : InUtf8(text, std::string(codeset));
    }

private:
    static std::string InUtf8(const std::string& text, const std::string& codeset) {
        const iconv_t convert = ::iconv_open("UTF-8", codeset.c_str());
        if (convert == reinterpret_cast<iconv_t>(-1)) {
            return {};
        }
        std::string input = text;
        std::string output(text.size() * 4, '\0');
        char* in = input.data();
        char* out = output.data();
        std::size_t inLeft = input.size();
        std::size_t outLeft = output.size();
        const bool converted =
            ::iconv(convert, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
        ::iconv_close(convert);
        return converted ? output.substr(0, output.size() - outLeft) : std::string();
    }

    std::string name_;
    locale_t locale_;
};

// What stands between the hours and the minutes of a strftime format: "%H.%M" gives ".", and %T
// and %R stand for "%H:%M:%S" and "%H:%M"; %r for the AM/PM format `twelveHour`.
std::string TimeSeparatorOf(std::string_view format, std::string_view twelveHour) {
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%') {
            continue;
        }
        // Flags, a width and the E or O modifier may come before the conversion.
        ++at;
        while (at < format.size() &&
               std::string_view("_-0^#EO123456789").find(format[at]) != std::string_view::npos) {
            ++at;
        }
        if (at == format.size()) {
            break;
        }
        const char conversion = format[at];
        if (conversion == 'T' || conversion == 'R') {
            return ":";
        }
        if (conversion == 'r' && !twelveHour.empty()) {
            return TimeSeparatorOf(twelveHour, {});
        }
        if (std::string_view("HIkl").find(conversion) != std::string_view::npos) {
            const std::size_t next = format.find('%', at + 1);
            return std::string(format.substr(at + 1, next - (at + 1)));
        }
    }
    return {};
}

// The languages whose marks in glibc's data differ from those of Qt's (CLDR's), which the window
// shows: the batch command writes what the window shows. Empty: the system's mark stands.
struct MarksOfTheWindow {
    std::string_view language;
    std::string_view thousands;
    std::string_view time;
};
constexpr MarksOfTheWindow kMarksOfTheWindow[] = {
    {"fi", "\u00A0", ""},  // Finnish: a no-break space, not glibc's narrow one
    {"nb", "\u00A0", ":"}, // Norwegian Bokmål: glibc's time is "kl. %H.%M"
    {"pl", "\u00A0", ""},  // Polish
    {"ru", "\u00A0", ""},  // Russian
    {"sv", "\u00A0", ""},  // Swedish
    {"ja", "", ":"},       // Japanese: glibc's time is "%H時%M分%S秒"
    {"ko", "", ":"},       // Korean: glibc's time is "%H시 %M분 %S초"
    {"zh", "", ":"},       // Chinese: glibc's time is "%H时%M分%S秒"
};

const MarksOfTheWindow* MarksOfTheWindowFor(const std::string& language) {
    for (const MarksOfTheWindow& marks : kMarksOfTheWindow) {
        if (marks.language == language) {
            return &marks;
        }
    }
    return nullptr;
}

} // namespace

LocaleMarks UserLocaleMarks() {
    const EnvironmentLocale numeric(LC_NUMERIC_MASK, "LC_NUMERIC");
    const EnvironmentLocale time(LC_TIME_MASK, "LC_TIME");
    LocaleMarks marks;
    marks.thousands = numeric.item(THOUSEP);
    marks.decimal = numeric.item(RADIXCHAR);
    marks.time = TimeSeparatorOf(time.item(T_FMT), time.item(T_FMT_AMPM));
    const MarksOfTheWindow* numericOwn = MarksOfTheWindowFor(numeric.language());
    if (numericOwn != nullptr && !numericOwn->thousands.empty() && !marks.thousands.empty()) {
        marks.thousands = numericOwn->thousands;
    }
    const MarksOfTheWindow* timeOwn = MarksOfTheWindowFor(time.language());
    if (timeOwn != nullptr && !timeOwn->time.empty() && !marks.time.empty()) {
        marks.time = timeOwn->time;
    }
    return marks;
}

} // namespace quaverly::system
