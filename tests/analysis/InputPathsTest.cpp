/*
 * Checks how refresh treats whatever a name can lead to: regular files of awkward sizes, a device,
 * folders, links, pipes, a socket and names that lead nowhere. Each PathCase has a maker that
 * builds its Scene in the test's own folder; the test then runs refresh on a second thread under a
 * time limit and checks verdict, event, size and open descriptors. A Scene owns the descriptors it
 * holds and closes them when it dies. The last test checks that an analysis changes neither the
 * content nor the time stamp of its input.
 */
#include "Fixtures.h"
#include "Unprivileged.h"
#include "clsMP3time.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace quaverly {
namespace {

using testing::OpenDescriptorCount;
using testing::TempFolder;
using testing::WriteFileStartingWith;

constexpr std::int32_t kInt32Max = 2147483647;
// One more than FileSize can hold; a narrowing cast would turn it into -2147483648.
constexpr std::int64_t kTwoGiB = 2147483648LL;

// What a case puts on disk, and descriptors it holds open until the case ends.
struct Scene {
    std::string path;
    std::vector<int> held;

    Scene() = default;
    explicit Scene(std::string p) : path(std::move(p)) {}
    // Clearing the source leaves its destructor nothing to close. Closing a number twice could hit
    // a descriptor that something else has opened in the meantime.
    Scene(Scene&& other) noexcept : path(std::move(other.path)), held(std::move(other.held)) {
        other.held.clear();
    }
    // A copy would be a second owner closing the same descriptors.
    Scene(const Scene&) = delete;
    ~Scene() {
#ifndef _WIN32
        for (const int fd : held) {
            ::close(fd);
        }
#endif
    }
};

Scene GoodFile(const TempFolder& folder, const char* name = "good.mp3",
               std::int64_t size = 4000000) {
    const std::string file = folder / name;
    WriteFileStartingWith(file, "FF FB 90 64", size);
    return Scene(file);
}

// The kinds of file that only POSIX makes this way.
#ifndef _WIN32
Scene Fifo(const TempFolder& folder) {
    const std::string fifo = folder / "f.mp3";
    // mkfifo only makes the name. Nobody has the pipe open yet, so an ordinary open for reading
    // would block until a writer came.
    if (::mkfifo(fifo.c_str(), 0644) != 0) {
        throw std::runtime_error("mkfifo failed");
    }
    return Scene(fifo);
}

Scene UnixSocket(const TempFolder& folder) {
    const std::string path = folder / "s.mp3";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy writes no terminator; the zeroed struct supplies it, and the last byte is kept free for
    // that.
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        ::listen(fd, 1) == 0;
    // The Scene takes the descriptor before the check, so the throw closes it as well. If socket
    // failed, fd is -1 and bind fails on it, which the same check catches.
    Scene scene(path);
    scene.held.push_back(fd);
    if (!bound) {
        throw std::runtime_error("cannot bind a socket at " + path);
    }
    return scene;
}

Scene Symlink(const TempFolder& folder, const std::string& target) {
    const std::string link = folder / "link.mp3";
    // The target need not exist, which is what the dangling case relies on.
    std::filesystem::create_symlink(target, link);
    return Scene(link);
}
#endif

// A device that reads as an endless or empty stream and is no regular file.
#ifdef _WIN32
constexpr const char* kCharacterDevice = "NUL";
#else
constexpr const char* kCharacterDevice = "/dev/null";
#endif

struct PathCase {
    const char* name;
    // Run inside the test, not while the table is built, so each case gets its own folder.
    std::function<Scene(const TempFolder&)> make;
    bool verdict;
    // Stays set when the file is read but no header is found, 9000 in that case, and is 0 when the
    // file is shorter than the 4096-byte head.
    std::int32_t FileSize;
    bool asUnprivilegedUser = false; // root may read any file, whatever its permissions
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

class InputPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(InputPath, GivesItsVerdictOnceAndLeavesNothingOpen) {
    const PathCase& c = GetParam();
    TempFolder folder;
    // Built before the user object exists. Locals die in reverse order, so the user object goes
    // first, then the scene with its descriptors, then the folder.
    const Scene scene = c.make(folder);
    std::optional<testing::AsUnprivilegedUser> user;
    if (c.asUnprivilegedUser) {
        user.emplace();
    }

    clsMP3time analyser;
    analyser.FileName(scene.path);
    std::vector<bool> raised;
    analyser.ReadComplete.connect([&](bool success) { raised.push_back(success); });

    // Counted after the scene is built, so the descriptors it holds are in both counts and cancel
    // out.
    const int openBefore = OpenDescriptorCount();
    // launch::async forces a real thread; a deferred call would not start until get, and the time
    // limit would mean nothing.
    auto refreshed = std::async(std::launch::async, [&] { return analyser.refresh(); });
    if (refreshed.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // The stuck thread cannot be taken back: report and end rather than hang the run.
        ADD_FAILURE() << "refresh blocked on " << scene.path;
        std::fflush(stdout);
        // The destructor of a future from std::async waits for its thread, so returning would
        // hang. _Exit runs no destructors and need not flush streams, hence the fflush before it.
        std::_Exit(1);
    }
    // get also makes what the worker wrote to raised visible to this thread.
    const bool verdict = refreshed.get();
    const int openAfter = OpenDescriptorCount();

    EXPECT_EQ(verdict, c.verdict);
    EXPECT_EQ(raised, std::vector<bool>{verdict});
    EXPECT_EQ(analyser.FileSize(), c.FileSize);
    EXPECT_EQ(openAfter, openBefore);
    if (!verdict) {
        EXPECT_EQ(analyser.seconds(), 0);
    }
}

std::vector<PathCase> PathCases() {
    std::vector<PathCase> cases = {
        PathCase{"RegularFile", [](const TempFolder& f) { return GoodFile(f); }, true, 4000000},
        PathCase{"CharacterDevice", [](const TempFolder&) { return Scene(kCharacterDevice); },
                 false, 0},
        PathCase{"Folder", [](const TempFolder& f) { return Scene(f.path()); }, false, 0},
        PathCase{"EmptyName", [](const TempFolder&) { return Scene(""); }, false, 0},
        PathCase{"MissingName", [](const TempFolder& f) { return Scene(f / "missing.mp3"); }, false,
                 0},
        PathCase{"NameInMissingFolder",
                 [](const TempFolder& f) { return Scene(f / "missing/a.mp3"); }, false, 0},
        PathCase{"NameBelowAFile",
                 [](const TempFolder& f) { return Scene(GoodFile(f).path + "/a.mp3"); }, false, 0},
        // A malformed name: the system would see only the good file's name before the NUL.
        PathCase{
            "NameWithANulByte",
            [](const TempFolder& f) { return Scene(GoodFile(f).path + std::string("\0.txt", 5)); },
            false, 0},
        PathCase{"EmptyFile", [](const TempFolder& f) { return GoodFile(f, "empty.mp3", 0); },
                 false, 0},
        PathCase{"ShorterThanTheHead",
                 [](const TempFolder& f) { return GoodFile(f, "short.mp3", 4095); }, false, 0},
        PathCase{"NoHeader",
                 [](const TempFolder& f) {
                     const std::string file = f / "silence.mp3";
                     testing::WriteFile(file, 9000);
                     return Scene(file);
                 },
                 false, 9000},
        PathCase{"LargestSizeThatFits",
                 [](const TempFolder& f) { return GoodFile(f, "max.mp3", kInt32Max); }, true,
                 kInt32Max},
        PathCase{"TwoGiBSaturates",
                 [](const TempFolder& f) { return GoodFile(f, "2g.mp3", kTwoGiB); }, true,
                 kInt32Max},
        // Wrapping modulo 2^32 would give 4000000 here.
        PathCase{"FourGiBAndMoreSaturates",
                 [](const TempFolder& f) { return GoodFile(f, "4g.mp3", 2 * kTwoGiB + 4000000); },
                 true, kInt32Max}};
#ifndef _WIN32
    cases.insert(
        cases.end(),
        {PathCase{"SymlinkToRegularFile",
                  [](const TempFolder& f) {
                      // A Scene deletes no file, so the target stays on disk when this one goes
                      // out of scope.
                      const Scene target = GoodFile(f);
                      return Symlink(f, target.path);
                  },
                  true, 4000000},
         PathCase{"DanglingSymlink", [](const TempFolder& f) { return Symlink(f, f / "gone.mp3"); },
                  false, 0},
         PathCase{"SymlinkToFolder", [](const TempFolder& f) { return Symlink(f, f.path()); },
                  false, 0},
         PathCase{"SymlinkToFifo",
                  [](const TempFolder& f) {
                      const Scene fifo = Fifo(f);
                      return Symlink(f, fifo.path);
                  },
                  false, 0},
         PathCase{"FifoWithoutWriter", [](const TempFolder& f) { return Fifo(f); }, false, 0},
         PathCase{"FifoWithIdleWriter",
                  [](const TempFolder& f) {
                      Scene fifo = Fifo(f);
                      // Read and write ends held open, no data: a read would wait forever.
                      fifo.held.push_back(::open(fifo.path.c_str(), O_RDWR));
                      return fifo;
                  },
                  false, 0},
         PathCase{"UnixSocket", [](const TempFolder& f) { return UnixSocket(f); }, false, 0},
         PathCase{"FileWithoutReadPermission",
                  [](const TempFolder& f) {
                      Scene file = GoodFile(f);
                      // The size could be learned without read permission on the file, yet the
                      // case expects 0: a file that cannot be read reports no size.
                      std::filesystem::permissions(file.path, std::filesystem::perms::none);
                      return file;
                  },
                  false, 0, true}});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Names, InputPath, ::testing::ValuesIn(PathCases()),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             return info.param.name;
                         });

std::vector<char> Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream-buffer iterators take each byte as it is; formatted reading would skip white space.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(InputFiles, AreNeitherWrittenNorTouched) {
    TempFolder folder;
    const std::vector<std::pair<const char*, const char*>> files = {
        {"accepted.mp3", "FF FB 93 7F 00 11 22 33 44 55 66 77 88 99"},
        {"rejected.mp3", "FF FB F0 00 12 34 56"},
    };
    for (const auto& [name, header] : files) {
        SCOPED_TRACE(name);
        const std::string file = folder / name;
        WriteFileStartingWith(file, header, 100000);
        // An old time stamp in whole seconds, which every file system keeps exactly: any write
        // or touch would set it to now.
        const std::filesystem::file_time_type old = std::chrono::floor<std::chrono::seconds>(
            std::filesystem::last_write_time(file) - std::chrono::hours(24 * 365 * 25));
        std::filesystem::last_write_time(file, old);
        // Reading does not change the write time, so taking the content here leaves the old stamp
        // in place.
        const std::vector<char> before = Contents(file);

        clsMP3time analyser;
        analyser.FileName(file);
        static_cast<void>(analyser.refresh());
        static_cast<void>(analyser.refresh());

        EXPECT_EQ(Contents(file), before);
        EXPECT_EQ(std::filesystem::last_write_time(file), old);
    }
}

} // namespace
} // namespace quaverly
