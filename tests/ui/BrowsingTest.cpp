/*
 * Drives a window with simulated clicks and keys over throwaway folders and checks that its drive,
 * folder and file lists stay in step. A chosen drive has to reach the folder list, the file list,
 * the label and Text2; an opened folder has to reach the last three, and a refused one has to
 * change none of the lists. Each test declares its TempFolder before the window, so the window
 * goes first when the test ends. Expected paths go through Canonical, so that they match even
 * where the temporary folder is reached by a symlink.
 */
#include "Fixtures.h"
#include "PathNames.h"
#include "Shown.h"
#include "Unprivileged.h"
#include "WindowHarness.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStorageInfo>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quaverly::uitest {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

// Resolves symlinks and throws when the path does not exist, so call it only once the folder has
// been made.
std::string Canonical(const std::string& path) {
    return NameOfPath(fs::canonical(path));
}

// The mount root that holds the path, as the drive list names it.
std::string DriveOf(const std::string& path) {
    return QFile::encodeName(QStorageInfo(QString::fromStdString(path)).rootPath()).toStdString();
}

// Gives -1 when no row has exactly this text; callers assert on that before they use the row,
// since item(-1) is null.
int RowOf(const QListWidget& list, const QString& text) {
    const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? -1 : list.row(found.front());
}

std::vector<std::string> Texts(const QListWidget& list) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.count(); ++row) {
        texts.push_back(list.item(row)->text().toStdString());
    }
    return texts;
}

void DoubleClickRow(QListWidget& list, int row) {
    // visualItemRect is in the viewport's coordinates, which is why the events go to the viewport
    // and not to the list widget.
    const QPoint at = list.visualItemRect(list.item(row)).center();
    // A double click is a click followed by the double-click event.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

TEST(StartUp, ListsTheCurrentFolderWithAnEmptyFolderLabel) {
    const TempFolder folder;
    WriteMp3(folder / "a.mp3", k249Seconds);
    fs::create_directory(folder / "Rock");
    const std::string here = Canonical(folder.path());
    const WindowInFolder w(folder.path());

    EXPECT_EQ(w.ui.Dir1->Path(), here);
    EXPECT_EQ(w.ui.File1->Path(), here);
    EXPECT_EQ(ListedNames(*w.ui.File1), std::vector<std::string>{"a.mp3"});
    EXPECT_EQ(w.ui.File1->ListIndex(), -1);
    EXPECT_EQ(w.ui.Drive1->Drive(), DriveOf(here));
    // Listing the first folder does not count as opening one: the label is blank and Text2 still
    // holds its initial text, where OpeningAFolder expects the folder's name and path in them.
    EXPECT_EQ(w.ui.lblDir->text(), "");
    EXPECT_EQ(w.ui.Text2->text(), "Text2");
    EXPECT_EQ(w.ui.Text1->Text(), "");
    EXPECT_EQ(w.ui.lblTimeTotal->text(), "Time");
    EXPECT_EQ(w.ui.lblSize->text(), "Size");
}

TEST(FolderList, ShowsTheAncestorsThenTheSubfoldersInNaturalOrder) {
    const TempFolder folder;
    for (const char* name : {"Disc 10", "Disc 2", "b", "C", ".hidden"}) {
        fs::create_directory(folder / name);
    }
    WriteMp3(folder / "x.mp3", k249Seconds);
    const std::string here = Canonical(folder.path());
    const WindowInFolder w(folder.path());

    const std::string drive = DriveOf(here);
    std::vector<std::string> expected{drive};
    // Splits the path below the drive into one row per ancestor: with the drive "/" and the folder
    // "/tmp/x" the parts are "tmp" and "x". A folder that is the drive itself gives the single
    // part ".", which adds no row.
    for (const fs::path& part : fs::path(here).lexically_relative(drive)) {
        if (part != ".") {
            expected.push_back(NameOfPath(part));
        }
    }
    // Taken before the subfolders are added, so it is the row of the folder itself: with "/",
    // "tmp" and "x" the size is 3 and the row is 2.
    const int currentRow = static_cast<int>(expected.size()) - 1;
    // Case is ignored, so b comes before C, and digits compare as numbers, so 2 comes before 10.
    // The hidden folder and the file x.mp3 must not appear.
    for (const char* name : {"b", "C", "Disc 2", "Disc 10"}) {
        expected.emplace_back(name);
    }
    EXPECT_EQ(Texts(*w.ui.Dir1), expected);
    EXPECT_EQ(w.ui.Dir1->currentRow(), currentRow);
}

// Qt is asked for the folder's drive with the name the program carries (UTF-8 on Windows, not
// the ANSI code page): the tree keeps every ancestor, down to the folder with its own letters.
TEST(FolderList, ShowsTheAncestorsOfAFolderNamedInAnyScript) {
    const TempFolder folder;
    const std::string named = folder / "Caf\xC3\xA9 \xE9\x9F\xB3\xE6\xA5\xBD";
    fs::create_directories(PathOfName(named + "/\xCE\xBB"));
    const std::string here = Canonical(folder.path());
    const WindowInFolder w(named);

    const std::string drive = DriveOf(here);
    std::vector<std::string> expected{drive};
    for (const fs::path& part : PathOfName(here).lexically_relative(PathOfName(drive))) {
        if (part != ".") {
            expected.push_back(NameOfPath(part));
        }
    }
    // here is the parent, so the opened folder's own name is added from the literal: the row is
    // compared with the very bytes the folder was made with.
    expected.emplace_back("Caf\xC3\xA9 \xE9\x9F\xB3\xE6\xA5\xBD");
    const int currentRow = static_cast<int>(expected.size()) - 1;
    expected.emplace_back("\xCE\xBB");
    EXPECT_EQ(Texts(*w.ui.Dir1), expected);
    EXPECT_EQ(w.ui.Dir1->currentRow(), currentRow);
}

TEST(FileList, ShowsMatchingFilesInNaturalOrderIgnoringCase) {
    const TempFolder folder;
    for (const char* name : {"Track 10.mp3", "Track 2.mp3", "b.mp3", "C.MP3", "a.Mp3",
                             ".hidden.mp3", "notes.txt", "song.mp3.bak", "mp3"}) {
        WriteMp3(folder / name, k249Seconds);
    }
    fs::create_directory(folder / "folder.mp3");
    fs::create_symlink("a.Mp3", folder / "link.mp3");
    fs::create_symlink("missing.mp3", folder / "dangling.mp3");
    const WindowInFolder w(folder.path());

    // Six of the twelve entries stay. A link to a file counts as a file, while folder.mp3 and
    // dangling.mp3 are left out although their names match, the one being a folder and the other
    // pointing at nothing. The hidden file and the names without the .mp3 ending go too.
    const std::vector<std::string> expected{"a.Mp3",    "b.mp3",       "C.MP3",
                                            "link.mp3", "Track 2.mp3", "Track 10.mp3"};
    EXPECT_EQ(ListedNames(*w.ui.File1), expected);
    EXPECT_EQ(ShownEntries(*w.ui.File1), expected);
    EXPECT_EQ(w.ui.File1->ListCount(), 6);
    // Valid indexes run from 0 to 5; one past the end and -1 both give an empty text.
    EXPECT_EQ(w.ui.File1->List(6), "");
    EXPECT_EQ(w.ui.File1->List(-1), "");
}

// How a folder gets opened: by the user in the folder list, or by the program's own write.
enum class Opening { DoubleClick, EnterKey, ProgramWrite };

const char* NameOf(Opening opening) {
    switch (opening) {
    case Opening::DoubleClick:
        return "DoubleClick";
    case Opening::EnterKey:
        return "EnterKey";
    case Opening::ProgramWrite:
        return "ProgramWrite";
    }
    return "";
}

// GoogleTest finds this overload through the argument's namespace and prints the name in a failure
// instead of the raw value.
void PrintTo(Opening opening, std::ostream* out) {
    *out << NameOf(opening);
}

class OpeningAFolder : public ::testing::TestWithParam<Opening> {};

TEST_P(OpeningAFolder, ShowsItsNameAndListsItsFilesWithoutAReport) {
    const TempFolder folder;
    WriteMp3(folder / "start.mp3", k249Seconds);
    const std::string rock = Canonical(folder.path()) + "/Rock";
    fs::create_directory(rock);
    WriteMp3(rock + "/b.mp3", k249Seconds);
    WriteMp3(rock + "/a.mp3", k249Seconds);
    WriteMp3(rock + "/notes.txt", k249Seconds);
    const WindowInFolder w(folder.path());
    ClickEntry(*w.ui.File1, 0);
    // Kept to compare at the end. The assertion below makes sure it is a real report, as two empty
    // texts would also be equal and prove nothing.
    const QString report = w.ui.Text1->Text();
    ASSERT_TRUE(report.startsWith(QStringLiteral("Results:")));
    const int row = RowOf(*w.ui.Dir1, QStringLiteral("Rock"));
    ASSERT_GE(row, 0);

    switch (GetParam()) {
    case Opening::DoubleClick:
        DoubleClickRow(*w.ui.Dir1, row);
        break;
    case Opening::EnterKey:
        // Return acts on the current row, so the highlight has to be there before the key is sent.
        w.ui.Dir1->setCurrentRow(row);
        QTest::keyClick(w.ui.Dir1, Qt::Key_Return);
        break;
    case Opening::ProgramWrite:
        ASSERT_TRUE(w.ui.Dir1->setPath(rock));
        break;
    }

    EXPECT_EQ(w.ui.Dir1->Path(), rock);
    EXPECT_EQ(w.ui.File1->Path(), rock);
    EXPECT_EQ(ListedNames(*w.ui.File1), (std::vector<std::string>{"a.mp3", "b.mp3"}));
    // Entry 0 was clicked in the old folder; that choice must not carry over to a.mp3, which now
    // has index 0.
    EXPECT_EQ(w.ui.File1->ListIndex(), -1);
    EXPECT_EQ(w.ui.lblDir->text(), "Rock");
    EXPECT_EQ(w.ui.Text2->text().toStdString(), rock);
    EXPECT_EQ(w.ui.Text1->Text(), report) << "a folder change must make no report";
}

// The last argument turns each value into the end of the test's name, such as "/EnterKey", where a
// plain number would stand otherwise.
INSTANTIATE_TEST_SUITE_P(Ways, OpeningAFolder,
                         ::testing::Values(Opening::DoubleClick, Opening::EnterKey,
                                           Opening::ProgramWrite),
                         [](const ::testing::TestParamInfo<Opening>& info) {
                             return std::string(NameOf(info.param));
                         });

TEST(FolderList, TheRootShowsAnEmptyFolderLabel) {
    const TempFolder folder;
    const WindowInFolder w(folder.path());

    ASSERT_TRUE(w.ui.Dir1->setPath("/"));

    EXPECT_EQ(w.ui.Dir1->Path(), "/");
    EXPECT_EQ(w.ui.File1->Path(), "/");
    EXPECT_EQ(w.ui.Text2->text(), "/");
    // The label shows the last part of the path, and "/" has none.
    EXPECT_EQ(w.ui.lblDir->text(), "");
}

// Ways a listed folder turns out unreadable when the user opens it.
enum class Unreadable { RemovedAfterListing, NoPermission };

const char* NameOf(Unreadable unreadable) {
    return unreadable == Unreadable::NoPermission ? "NoPermission" : "RemovedAfterListing";
}

void PrintTo(Unreadable unreadable, std::ostream* out) {
    *out << NameOf(unreadable);
}

class UnreadableFolder : public ::testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableFolder, KeepsThePreviousFolderAndSaysWhichCannotBeOpened) {
    const TempFolder folder;
    const std::string music = Canonical(folder.path()) + "/Music";
    const std::string locked = music + "/Locked";
    fs::create_directories(locked);
    WriteMp3(music + "/a.mp3", k249Seconds);
    const WindowInFolder w(folder.path());
    // The parent is opened while Locked is still there and readable, so its row exists; the folder
    // is spoiled only afterwards, behind the list's back.
    ASSERT_TRUE(w.ui.Dir1->setPath(music));
    const int row = RowOf(*w.ui.Dir1, QStringLiteral("Locked"));
    ASSERT_GE(row, 0);
    if (GetParam() == Unreadable::RemovedAfterListing) {
        fs::remove(locked);
    } else {
        ::chmod(locked.c_str(), 0);
    }
    // Taken after the folder is removed or locked, which root does, and declared last so that it
    // is destroyed first: root is back when the TempFolder is deleted.
    const testing::AsUnprivilegedUser user; // root reads every folder

    DoubleClickRow(*w.ui.Dir1, row);

    EXPECT_EQ(w.ui.Dir1->Path(), music);
    EXPECT_EQ(w.ui.File1->Path(), music);
    EXPECT_EQ(ListedNames(*w.ui.File1), std::vector<std::string>{"a.mp3"});
    EXPECT_EQ(w.ui.lblDir->text(), "Music");
    // The double click moves the highlight to Locked, so after the refusal it has to be back on
    // the folder still shown. The pointer is asserted because the next line uses it.
    ASSERT_NE(w.ui.Dir1->currentItem(), nullptr);
    EXPECT_EQ(w.ui.Dir1->currentItem()->text(), "Music") << "the refused folder stays highlighted";
    // The double click has already returned, so the message must be open without blocking; a box
    // run with exec() would hold the test there.
    auto* message = w.window()->findChild<QMessageBox*>(QStringLiteral("cannotOpenMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(QStringLiteral("Locked")))
        << message->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, UnreadableFolder,
                         ::testing::Values(Unreadable::RemovedAfterListing,
                                           Unreadable::NoPermission),
                         [](const ::testing::TestParamInfo<Unreadable>& info) {
                             return std::string(NameOf(info.param));
                         });

// The assertion inside needs a function that returns void, and a failure leaves this helper only:
// the calling test goes on to its own checks.
void ChooseDrive(DriveListBox& drives, int index) {
    static_cast<QComboBox&>(drives).showPopup(); // as a click on the arrow does
    QAbstractItemView& popup = *drives.view();
    ASSERT_TRUE(testing::WaitUntilShown(popup.window()));
    QTest::mouseClick(popup.viewport(), Qt::LeftButton, {},
                      popup.visualRect(drives.model()->index(index, 0)).center());
}

// Whatever drives the machine has: a drive plugged in shows in the list, where the test puts one
// itself (the list reads the mounted file systems again only when it opens), and choosing it with
// the keyboard runs the chain.
TEST(DriveList, ChoosingAnotherDriveRunsTheWholeChain) {
    const TempFolder folder;
    fs::create_directory(folder / "Deeper");
    const std::string stick = Canonical(folder.path()) + "/Stick";
    fs::create_directory(stick);
    WriteMp3(stick + "/a.mp3", k249Seconds);
    const WindowInFolder w(folder / "Deeper");
    DriveListBox& drives = *w.ui.Drive1;
    ASSERT_EQ(drives.Drive(), DriveOf(Canonical(folder.path())));
    // Right after the current row, so that a single Down key reaches it. Inserting behind the
    // current row also leaves the current index as it was.
    const int target = drives.currentIndex() + 1;
    // The text is only what the row shows; the path goes in as the item's data, and that path is
    // what Drive() is expected to give.
    drives.insertItem(target, QStringLiteral("Stick"),
                      QFile::decodeName(QByteArray::fromStdString(stick)));

    QTest::keyClick(&drives, Qt::Key_Down);

    ASSERT_EQ(drives.currentIndex(), target);
    EXPECT_EQ(drives.Drive(), stick);
    EXPECT_EQ(w.ui.Dir1->Path(), stick);
    EXPECT_EQ(w.ui.File1->Path(), stick);
    EXPECT_EQ(ListedNames(*w.ui.File1), std::vector<std::string>{"a.mp3"});
    EXPECT_EQ(w.ui.Text2->text().toStdString(), stick);
    EXPECT_EQ(w.ui.lblDir->text(), "Stick");
}

TEST(DriveList, ChoosingTheShownDriveAgainKeepsTheFolder) {
    const TempFolder folder;
    const std::string deeper = Canonical(folder.path()) + "/Deeper";
    fs::create_directory(deeper);
    WriteMp3(deeper + "/a.mp3", k249Seconds);
    const WindowInFolder w(folder.path());
    // Moves below the folder the window started in, so that running the chain again from the
    // drive's root would show up in the path, the files and the label checked below.
    ASSERT_TRUE(w.ui.Dir1->setPath(deeper));
    DriveListBox& drives = *w.ui.Drive1;
    const int shown = drives.currentIndex();
    ASSERT_GE(shown, 0);

    ChooseDrive(drives, shown);

    EXPECT_EQ(drives.currentIndex(), shown);
    EXPECT_EQ(w.ui.Dir1->Path(), deeper);
    EXPECT_EQ(w.ui.File1->Path(), deeper);
    EXPECT_EQ(ListedNames(*w.ui.File1), std::vector<std::string>{"a.mp3"});
    EXPECT_EQ(w.ui.lblDir->text(), "Deeper");
}

} // namespace
} // namespace quaverly::uitest
