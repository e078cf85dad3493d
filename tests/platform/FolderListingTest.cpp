/*
 * Checks the folder listings and the name rules under them, first on plain strings and then on
 * real folders made for each test. The pattern match and the natural order are pinned by tables
 * and small sorts, because the later listing tests take both for granted. Those tests fill a
 * TempFolder with files, folders, links and FIFOs and compare what the listings return, order
 * included. One large folder is also listed through std::filesystem, and the two results must be
 * equal. A listing that fails must return no value, which differs from an empty list.
 */
#include "FolderListing.h"

#include "Fixtures.h"
#include "PathNames.h"
#include "Unprivileged.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quaverly {
namespace {

using testing::TempFolder;
using testing::WriteFile;
using Names = std::vector<std::string>;

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters and digits.
struct PatternCase {
    const char* name;
    const char* fileName;
    bool matches;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct, mostly pointers.
void PrintTo(const PatternCase& c, std::ostream* out) {
    *out << c.name;
}

class Mp3Pattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(Mp3Pattern, MatchesIgnoringLetterCase) {
    EXPECT_EQ(MatchesPattern(GetParam().fileName, "*.mp3"), GetParam().matches);
}

// Stars in the file name are plain characters. For "*x.mp3" a matcher must treat the pattern's
// star as a wildcard before comparing characters: if star were matched with star as equals, ".mp3"
// would be left to match "x.mp3" and fail.
INSTANTIATE_TEST_SUITE_P(
    Names, Mp3Pattern,
    ::testing::Values(
        PatternCase{"LowerCase", "a.mp3", true}, PatternCase{"UpperCase", "A.MP3", true},
        PatternCase{"MixedCase", "Track 01.Mp3", true},
        PatternCase{"OnlyTheExtension", ".mp3", true},
        PatternCase{"ExtensionTwice", "a.mp3.mp3", true},
        PatternCase{"NonUtf8Bytes", "\xff.mp3", true}, PatternCase{"StarFirst", "*x.mp3", true},
        PatternCase{"OnlyStars", "**.mp3", true}, PatternCase{"StarBeforeTheDot", "a*.mp3", true},
        PatternCase{"QuestionMarkInName", "?.mp3", true},
        PatternCase{"StarFirstOtherExtension", "*.wav", false},
        PatternCase{"MoreAfterTheExtension", "a.mp3.bak", false},
        PatternCase{"NoDot", "mp3", false}, PatternCase{"NoDotBefore", "amp3", false},
        PatternCase{"ShorterExtension", "a.mp", false},
        PatternCase{"OtherExtension", "a.wav", false}, PatternCase{"EmptyName", "", false}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return info.param.name; });

TEST(Pattern, QuestionMarkStandsForOneCharacter) {
    EXPECT_TRUE(MatchesPattern("ab.mp3", "a?.mp3"));
    // The question mark can't stand for nothing: here it takes the dot, and the pattern's dot then
    // meets "m".
    EXPECT_FALSE(MatchesPattern("a.mp3", "a?.mp3"));
    EXPECT_FALSE(MatchesPattern("abc.mp3", "a?.mp3"));
}

TEST(NaturalOrder, ReadsLeadingZerosByValue) {
    Names names = {"Track 10", "Track 2", "Track 01", "Track 002", "Track 1"};
    std::sort(names.begin(), names.end(), NaturalLess);
    // Numbers of equal value still need a fixed order, and the one with more leading zeros comes
    // first: 01 before 1, and 002 before 2. The value decides before that, so both ones stay ahead
    // of both twos.
    EXPECT_EQ(names, (Names{"Track 01", "Track 1", "Track 002", "Track 2", "Track 10"}));
    EXPECT_TRUE(NaturalLess("Track 01", "Track 2"));
    EXPECT_TRUE(NaturalLess("Track 09", "Track 10"));
    EXPECT_FALSE(NaturalLess("Track 010", "Track 9"));
}

TEST(NaturalOrder, ComparesNumbersByValueAndIgnoresLetterCase) {
    EXPECT_TRUE(NaturalLess("Track 2", "Track 10"));
    EXPECT_FALSE(NaturalLess("Track 10", "Track 2"));
    EXPECT_TRUE(NaturalLess("b.mp3", "C.mp3"));
    EXPECT_FALSE(NaturalLess("C.mp3", "b.mp3"));
    EXPECT_TRUE(NaturalLess("track 9.mp3", "Track 10.mp3"));
    EXPECT_TRUE(NaturalLess("a", "a1"));
    // Runs too long for any integer type still compare by value.
    EXPECT_TRUE(NaturalLess("x99999999999999999999999", "x100000000000000000000000"));
}

TEST(NaturalOrder, SortsAListAsUsersExpect) {
    Names names = {"Track 10.mp3", "c.mp3", "Track 2.mp3", "B.mp3", "track 1.mp3", "a.mp3"};
    std::sort(names.begin(), names.end(), NaturalLess);
    // Byte order would put "B.mp3" and both capital "Track" names before "a.mp3", and "Track 10"
    // before "Track 2".
    EXPECT_EQ(names,
              (Names{"a.mp3", "B.mp3", "c.mp3", "track 1.mp3", "Track 2.mp3", "Track 10.mp3"}));
}

// std::sort needs a strict weak order; names equal but for case or leading zeros are the trap.
TEST(NaturalOrder, IsAStrictWeakOrder) {
    // The names are chosen to tie on one rule and differ on another, such as "a1", "A1", "a01" and
    // "a001". If the tie-breaks for case and zeros were not applied in one consistent sequence,
    // three such names could form a cycle. The loops try 28 × 27 ordered pairs, each with 28 third
    // names.
    const Names names = {"",      "a",     "A",   "a1",   "A1",       "a01",     "a001",
                         "a2",    "a10",   "A10", "a9b",  "a09b",     "a9B",     "b",
                         "B.mp3", "b.mp3", "10",  "9",    "09",       "x9y",     "x10y",
                         "x09y",  "_a",    " a",  "\xff", "\xc3\xa9", "Track 2", "track 2"};
    for (const std::string& a : names) {
        EXPECT_FALSE(NaturalLess(a, a)) << a;
        for (const std::string& b : names) {
            // Equal names are less in neither direction, so the check for exactly one order below
            // would fail on them.
            if (a == b) {
                continue;
            }
            // Different names are never equivalent: exactly one comes first.
            EXPECT_NE(NaturalLess(a, b), NaturalLess(b, a)) << a << " / " << b;
            for (const std::string& c : names) {
                // Only chains a < b < c say something about a and c; for other triples there is
                // nothing to check.
                if (NaturalLess(a, b) && NaturalLess(b, c)) {
                    EXPECT_TRUE(NaturalLess(a, c)) << a << " < " << b << " < " << c;
                }
            }
        }
    }
}

TEST(NaturalOrder, PutsNamesEqualButForCaseNextToEachOther) {
    Names names = {"b", "A", "a", "B"};
    std::sort(names.begin(), names.end(), NaturalLess);
    // Plain byte order would give A, B, a, b. Which of "A" and "a" comes first is left open here.
    EXPECT_TRUE((names[0] == "A" || names[0] == "a") && (names[1] == "A" || names[1] == "a"))
        << names[0] << names[1];
}

// The tests look at names and kinds of entries, not at contents.
void MakeFile(const TempFolder& folder, const std::string& name) {
    WriteFile(folder / name, 10);
}

// A name that is not ASCII comes back with the bytes it was made with: any bytes on POSIX, which
// keeps them as they are, and UTF-8 on Windows, whose names are UTF-16.
#ifdef _WIN32
constexpr const char* kUnusualName = "\xc3\xbf.mp3";
#else
// Both variants begin with a byte above the ASCII range and are expected last in a list, so one
// expected order serves every platform.
constexpr const char* kUnusualName = "\xff.mp3";
#endif

TEST(ListMatchingFiles, ListsVisibleRegularMp3FilesInNaturalOrder) {
    TempFolder folder;
    for (const char* name : {"Track 10.mp3", "Track 2.mp3", "C.MP3", "b.mp3", ".hidden.mp3",
                             "notes.txt", "a.mp3.bak", "mp3", kUnusualName}) {
        MakeFile(folder, name);
    }
    // The name fits the pattern, but a folder is no regular file and must be left out.
    std::filesystem::create_directory(folder / "x.mp3");

    const auto listed = ListMatchingFiles(folder.path(), "*.mp3");
    // The assertion leaves the test on failure, so the empty optional is not dereferenced below.
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(*listed, (Names{"b.mp3", "C.MP3", "Track 2.mp3", "Track 10.mp3", kUnusualName}));
}

// Links and FIFOs are made only on POSIX.
#ifndef _WIN32
TEST(ListMatchingFiles, ListsLinksToRegularFilesAndNoOtherKindOfFile) {
    TempFolder folder;
    MakeFile(folder, "b.mp3");
    std::filesystem::create_directory(folder / "x.mp3");
    std::filesystem::create_symlink(folder / "b.mp3", folder / "link.mp3");
    // The target is not created, so this link leads to no file and must not be listed.
    std::filesystem::create_symlink(folder / "gone.mp3", folder / "dangling.mp3");
    std::filesystem::create_directory_symlink(folder / "x.mp3", folder / "dirlink.mp3");
    // A listing that opened each entry for reading to learn its kind would hang here, since
    // nothing writes to the FIFO.
    ASSERT_EQ(::mkfifo((folder / "f.mp3").c_str(), 0644), 0);

    const auto listed = ListMatchingFiles(folder.path(), "*.mp3");
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(*listed, (Names{"b.mp3", "link.mp3"}));
}

// Windows does not allow a star in a name.
TEST(ListMatchingFiles, ListsANameThatStartsWithAStar) {
    TempFolder folder;
    for (const char* name : {"b.mp3", "*x.mp3", "*x.wav"}) {
        MakeFile(folder, name);
    }

    const auto listed = ListMatchingFiles(folder.path(), "*.mp3");
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(*listed, (Names{"*x.mp3", "b.mp3"}));
}
#endif

// What each listing gives of one folder: the matching regular files, every matching entry, the
// subfolders, those of them that are links, and the entries that are regular files themselves.
struct Lists {
    // Links are followed here: a link to a regular file belongs in this list and in entries, but
    // not in regularEntries.
    Names files;
    Names entries;
    Names subfolders;
    Names linkedSubfolders;
    Names regularEntries; // the entries that are regular files themselves, no links

    // The vectors compare element by element, so a wrong order fails as well as a wrong name.
    bool operator==(const Lists&) const = default;
};

// The brackets make spaces at the ends of names visible in a failure message.
void PrintTo(const Lists& lists, std::ostream* out) {
    for (const Names* names : {&lists.files, &lists.entries, &lists.subfolders,
                               &lists.linkedSubfolders, &lists.regularEntries}) {
        *out << names->size() << " names:";
        for (const std::string& name : *names) {
            *out << " [" << name << "]";
        }
        *out << "\n";
    }
}

// A failed file or entry listing turns into the name "(failed)", which the test folder doesn't
// hold, so the failure shows up as a difference. Failed subfolders become an empty list, which
// differs as long as the folder has visible subfolders.
Lists ListedByTheProgram(const std::string& folder) {
    Lists lists;
    lists.files = ListMatchingFiles(folder, "*.mp3").value_or(Names{"(failed)"});
    // value_or returns a vector of its own, which the loop keeps alive. Looping over the
    // dereferenced temporary optional would, before C++23, read a destroyed list.
    for (const MatchingEntry& entry :
         ListMatchingEntries(folder, "*.mp3").value_or(std::vector<MatchingEntry>{{"(failed)"}})) {
        lists.entries.push_back(entry.name);
        if (entry.regular) {
            lists.regularEntries.push_back(entry.name);
        }
    }
    for (const Subfolder& subfolder : ListSubfolders(folder).value_or(std::vector<Subfolder>{})) {
        lists.subfolders.push_back(subfolder.name);
        if (subfolder.isLink) {
            lists.linkedSubfolders.push_back(subfolder.name);
        }
    }
    return lists;
}

// The same lists through the standard library's own look at each entry, sorted one comparison
// at a time.
Lists ListedByTheStandardLibrary(const std::string& folder) {
    // The pattern and the order come from the program's own functions, so this comparison tests
    // which entries are found and how they are classified; the rules themselves are tested above.
    Lists lists;
    for (const auto& entry : std::filesystem::directory_iterator(testing::PathOf(folder))) {
        const std::string name = NameOfPath(entry.path().filename());
        if (name.empty() || name.front() == '.') {
            continue;
        }
        // With an error code, a query that fails answers false instead of throwing, and the entry
        // stays out of that list.
        std::error_code error;
        if (MatchesPattern(name, "*.mp3")) {
            lists.entries.push_back(name);
            if (entry.is_regular_file(error)) {
                lists.files.push_back(name);
            }
            // is_regular_file follows links while is_symlink looks at the entry itself. So
            // "link.mp3" to a regular file is in files but not here, and a dangling link is in
            // entries alone.
            if (entry.is_regular_file(error) && !entry.is_symlink(error)) {
                lists.regularEntries.push_back(name);
            }
        }
        // This stands outside the pattern test: "sub 2" counts as a subfolder, and a folder named
        // "x.mp3" is both a matching entry and a subfolder.
        if (entry.is_directory(error)) {
            lists.subfolders.push_back(name);
            if (entry.is_symlink(error)) {
                lists.linkedSubfolders.push_back(name);
            }
        }
    }
    // The directory iterator promises no order. NaturalLess never ties different names, so sorting
    // gives exactly one result.
    for (Names* names : {&lists.files, &lists.entries, &lists.subfolders, &lists.linkedSubfolders,
                         &lists.regularEntries}) {
        std::sort(names->begin(), names->end(), NaturalLess);
    }
    return lists;
}

// Enough entries that the folder is read in several parts, of every kind the listings tell apart.
TEST(Listings, EqualTheStandardLibrarysOnAFolderOfAwkwardNames) {
    TempFolder folder;
    for (int i = 0; i < 1500; ++i) {
        // 7919 shares no factor with 2000, so the 1500 numbers all differ and no file overwrites
        // another. They also come out of order: 0, 1919, 1838 and so on.
        const std::string number = std::to_string((i * 7919) % 2000);
        MakeFile(folder, "Track " + std::string(i % 3 == 0 ? "0" : "") + number +
                             (i % 2 == 0 ? ".mp3" : ".MP3"));
        if (i % 10 == 0) {
            MakeFile(folder, "Track " + number + ".txt");
        }
    }
    for (const char* name :
         {"b.mp3", "B.Mp3", ".hidden.mp3", ".mp3", "a.mp3.bak", "x99999999999999999999.mp3",
          "x100000000000000000000.mp3", "Track 10 .mp3", "Track 1 0.mp3", kUnusualName}) {
        MakeFile(folder, name);
    }
    for (const char* name : {"x.mp3", "sub 10", "sub 2", "Album", ".hidden"}) {
        std::filesystem::create_directory(testing::PathOf(folder / name));
    }
#ifndef _WIN32
    MakeFile(folder, "*.mp3"); // Windows allows no star in a name
    std::filesystem::create_symlink(folder / "b.mp3", folder / "link.mp3");
    // A link to a link must be followed to its end, here the regular file "b.mp3".
    std::filesystem::create_symlink(folder / "link.mp3", folder / "link to link.mp3");
    std::filesystem::create_symlink(folder / "gone.mp3", folder / "dangling.mp3");
    std::filesystem::create_directory_symlink(folder / "x.mp3", folder / "folder link.mp3");
    std::filesystem::create_directory_symlink(folder / "Album", folder / "Album link");
    ASSERT_EQ(::mkfifo((folder / "f.mp3").c_str(), 0644), 0);
    std::filesystem::create_symlink(folder / "f.mp3", folder / "fifo link.mp3");
#endif

    const Lists expected = ListedByTheStandardLibrary(folder.path());
    // Guards against both sides agreeing on a nearly empty folder.
    ASSERT_GT(expected.files.size(), 1000U);
    EXPECT_EQ(ListedByTheProgram(folder.path()), expected);
}

TEST(ListMatchingFiles, GivesAnEmptyListForAFolderWithoutMatches) {
    TempFolder folder;
    MakeFile(folder, "a.wav");
    const auto listed = ListMatchingFiles(folder.path(), "*.mp3");
    ASSERT_TRUE(listed.has_value());
    EXPECT_TRUE(listed->empty());
}

TEST(ListMatchingFiles, GivesNothingForAFolderItCannotRead) {
    TempFolder folder;
    EXPECT_FALSE(ListMatchingFiles(folder / "missing", "*.mp3").has_value());
    MakeFile(folder, "a.mp3");
    // A regular file given as the folder is a failure too, not an empty list.
    EXPECT_FALSE(ListMatchingFiles(folder / "a.mp3", "*.mp3").has_value());
}

// Windows has no read permission of this kind; its access lists are another matter.
#ifndef _WIN32
TEST(ListMatchingFiles, GivesNothingForAFolderWithoutReadPermission) {
    TempFolder folder;
    const std::string locked = folder / "locked";
    std::filesystem::create_directory(locked);
    WriteFile(locked + "/a.mp3", 10);
    // Write and execute without read: the folder can be entered, but its names can't be listed.
    // The file is written first, while the folder still has its default permissions.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_write |
                                             std::filesystem::perms::owner_exec);
    // Root reads a folder whatever its permission bits, so the listing must run without that
    // privilege. Declared last, this object is destroyed before the TempFolder.
    const testing::AsUnprivilegedUser user;
    EXPECT_FALSE(ListMatchingFiles(locked, "*.mp3").has_value());
}
#endif

Names SubfolderNames(const std::vector<Subfolder>& subfolders) {
    Names names;
    for (const Subfolder& subfolder : subfolders) {
        names.push_back(subfolder.name);
    }
    return names;
}

TEST(ListSubfolders, ListsVisibleFoldersInNaturalOrder) {
    TempFolder folder;
    for (const char* name : {"sub 10", "sub 2", "Album", ".hidden", "x.mp3"}) {
        std::filesystem::create_directory(folder / name);
    }
    // On Windows std::filesystem reads a plain char string in the active code page, not as UTF-8,
    // so this name needs the conversion that the ASCII names above can do without.
    std::filesystem::create_directory(testing::PathOf(folder / kUnusualName));
    MakeFile(folder, "file.mp3");

    const auto listed = ListSubfolders(folder.path());
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(SubfolderNames(*listed), (Names{"Album", "sub 2", "sub 10", "x.mp3", kUnusualName}));
    EXPECT_TRUE(std::none_of(listed->begin(), listed->end(),
                             [](const Subfolder& subfolder) { return subfolder.isLink; }));
}

#ifndef _WIN32
TEST(ListSubfolders, ListsLinksToFoldersAndMarksThem) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "Album");
    MakeFile(folder, "file.mp3");
    std::filesystem::create_directory_symlink(folder / "Album", folder / "link");
    // Neither this link nor the next one leads to a folder, so both must be missing from the list.
    std::filesystem::create_symlink(folder / "gone", folder / "dangling");
    std::filesystem::create_symlink(folder / "file.mp3", folder / "filelink");

    const auto listed = ListSubfolders(folder.path());
    ASSERT_TRUE(listed.has_value());
    Names links;
    for (const Subfolder& subfolder : *listed) {
        if (subfolder.isLink) {
            links.push_back(subfolder.name);
        }
    }
    EXPECT_EQ(SubfolderNames(*listed), (Names{"Album", "link"}));
    EXPECT_EQ(links, Names{"link"});
}
#endif

TEST(ListSubfolders, GivesNothingForAMissingFolder) {
    TempFolder folder;
    EXPECT_FALSE(ListSubfolders(folder / "missing").has_value());
}

// Windows finds a path of MAX_PATH (260) characters or more only by its extended form: a deep
// folder's entries must list, each of its kind, all the same.
TEST(FolderListing, ListsAFolderDeeperThanShortPathsReach) {
    const TempFolder top;
    // Two parts of 200 characters pass the 260 limit together, while each stays below the usual
    // limit of 255 for a single name.
    const std::string deep = top / (std::string(200, 'a') + "/" + std::string(200, 'b'));
    std::filesystem::create_directories(PathOfName(deep + "/sub"));
    WriteFile(deep + "/track.mp3", 10);
    ASSERT_GT(deep.size(), 400U);

    // The optional is compared directly with the list: one without a value is unequal, so a failed
    // listing fails here too.
    EXPECT_EQ(ListMatchingFiles(deep, "*.mp3"), Names{"track.mp3"});
    const auto subfolders = ListSubfolders(deep);
    ASSERT_TRUE(subfolders.has_value());
    ASSERT_EQ(subfolders->size(), 1U);
    EXPECT_EQ(subfolders->front().name, "sub");
    EXPECT_FALSE(subfolders->front().isLink);
}

TEST(JoinFolderEntry, InsertsExactlyOneSeparator) {
    EXPECT_EQ(JoinFolderEntry("/music", "a.mp3"), "/music/a.mp3");
    // The separator is added without looking at the folder's end, so a trailing slash gives two.
    EXPECT_EQ(JoinFolderEntry("/music/", "a.mp3"), "/music//a.mp3");
    EXPECT_EQ(JoinFolderEntry("/", "a.mp3"), "//a.mp3");
    EXPECT_EQ(JoinFolderEntry("music", "\xff.mp3"), "music/\xff.mp3");
}

} // namespace
} // namespace quaverly
