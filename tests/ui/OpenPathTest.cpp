/*
 * Checks what the window does with a path from outside, given to OpenPath or dropped on a control.
 * Tree lays out folders and files that can and cannot be opened, and each PathCase says where the
 * lists, the selection, the report and the label must stand afterwards. The parameterized test
 * runs every row through both ways in. Further tests cover the refusal message, opening the same
 * file again, relative paths, drops over each of several controls, and drags that carry no local
 * file.
 */
#include "Fixtures.h"
#include "PathNames.h"
#include "Shown.h"
#include "ShownName.h"
#include "Unprivileged.h"
#include "WindowHarness.h"

#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace quaverly::uitest {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

// The fixture under the temporary folder:
//   start/x.mp3                   the folder the window starts in
//   Rock/a.mp3, Rock/b.mp3, Rock/notes.txt, Rock/pipe.mp3 (a FIFO)
//   caf\xE9/a.mp3                 a folder whose name is not valid UTF-8
//   Locked/a.mp3                  a folder nobody may read
struct Tree {
    Tree() {
        // Made canonical because the tests compare paths as strings: a temporary folder reached
        // through a symbolic link would otherwise have two names.
        const std::string root = NameOfPath(fs::canonical(temp.path()));
        for (const char* folder : {"start", "Rock", "caf\xe9", "Locked"}) {
            fs::create_directory(root + "/" + folder);
        }
        WriteMp3(root + "/start/x.mp3", k249Seconds);
        WriteMp3(root + "/Rock/a.mp3", k249Seconds);
        WriteMp3(root + "/Rock/b.mp3", k500Seconds);
        WriteMp3(root + "/Rock/notes.txt", k249Seconds);
        WriteMp3(root + "/caf\xe9/a.mp3", k999Seconds);
        WriteMp3(root + "/Locked/a.mp3", k249Seconds);
        // Without the FIFO its case would be refused as a missing path and pass while testing
        // nothing, so a failure here has to stop the test.
        if (!testing::MakeFifo(root + "/Rock/pipe.mp3")) {
            throw std::runtime_error("cannot make a FIFO");
        }
        ::chmod((root + "/Locked").c_str(), 0);
    }
    // Runs before temp is destroyed, so that the locked folder can be emptied and removed. If the
    // constructor throws, this does not run, but then the folder has not been locked yet.
    ~Tree() { ::chmod((temp / "Locked").c_str(), 0755); }

    // Only the root is resolved and the name is appended as it stands. That lets the rows name
    // paths that do not exist, on which fs::canonical would throw.
    [[nodiscard]] std::string operator/(const std::string& name) const {
        return NameOfPath(fs::canonical(temp.path())) + "/" + name;
    }

    const TempFolder temp;
};

struct PathCase {
    const char* name;
    const char* path;         // under the fixture's folder
    const char* folder;       // where the lists are afterwards
    // -1 when nothing is selected. b.mp3 is entry 1 after a.mp3, since neither notes.txt nor the
    // FIFO is listed.
    int selected;             // the file list's selected entry
    const char* reportedName; // the name line of the report shown, or null for none
    // Empty in the refused rows, where the label still has the blank text it shows before any
    // folder has been opened.
    const char* folderLabel;  // the label above the file list
    bool refused;             // "<path> cannot be opened." shows
    bool asUnprivilegedUser;  // root reads every folder: the case cannot happen to root
};

void PrintTo(const PathCase& row, std::ostream* out) {
    *out << row.name;
}

const PathCase kPaths[] = {
    {"Folder", "Rock", "Rock", -1, nullptr, "Rock", false, false},
    {"FolderWithTrailingSeparator", "Rock/", "Rock", -1, nullptr, "Rock", false, false},
    {"File", "Rock/b.mp3", "Rock", 1, "b.mp3", "Rock", false, false},
    {"FileInANonUtf8Folder", "caf\xe9/a.mp3", "caf\xe9", 0, "a.mp3", "caf\\xE9", false, false},
    {"NonUtf8Folder", "caf\xe9", "caf\xe9", -1, nullptr, "caf\\xE9", false, false},
    {"Missing", "Rock/missing.mp3", "start", -1, nullptr, "", true, false},
    {"ThroughAFile", "Rock/a.mp3/b.mp3", "start", -1, nullptr, "", true, false},
    {"Fifo", "Rock/pipe.mp3", "start", -1, nullptr, "", true, false},
    {"FileTheListDoesNotShow", "Rock/notes.txt", "start", -1, nullptr, "", true, false},
    {"UnreadableFolder", "Locked", "start", -1, nullptr, "", true, true},
    {"FileInAnUnreadableFolder", "Locked/a.mp3", "start", -1, nullptr, "", true, true},
};

// How the path reaches the window: on the command line, or dropped on it by a file manager.
enum class Way { Started, Dropped };

void PrintTo(Way way, std::ostream* out) {
    *out << (way == Way::Started ? "Started" : "Dropped");
}

// Drops the path on the window at a point of the given control, through the window system's
// entry, so that the control under the pointer gets the first say.
void Drop(QWidget& window, QWidget& over, const std::string& path) {
    QMimeData data;
    // As a file manager sends it: the path's bytes, percent-encoded.
    data.setUrls(
        {QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"))});
    // The events go to the whole window, so the control's centre is translated into the window's
    // coordinates.
    const QPointF at = over.mapTo(&window, over.rect().center());
    // Exists only once the window has its native window, so the window must have been created
    // before a drop.
    QWindow* system = window.windowHandle();
    // Qt picks the receiving widget while the drag enters and moves, and hands the drop to that
    // widget, so all three events are needed, in this order. sendEvent returns after delivery,
    // which lets them share the data on the stack.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(system, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(system, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(system, &drop);
}

class OpenPath : public ::testing::TestWithParam<std::tuple<PathCase, Way>> {};

TEST_P(OpenPath, OpensWhatCanBeOpenedAndNamesWhatCannot) {
    const auto& [row, way] = GetParam();
    const Tree tree;
    const WindowInFolder w(tree / "start");
    const std::string path = tree / row.path;
    // Declared after the tree and the window, so full rights are back before either is destroyed
    // and the tree can unlock its folder. Taken on only once the fixture is complete.
    std::optional<testing::AsUnprivilegedUser> user;
    if (row.asUnprivilegedUser) {
        user.emplace();
    }

    if (way == Way::Started) {
        w.window()->OpenPath(path);
    } else {
        Drop(*w.window(), *w.ui.Text1, path);
    }

    EXPECT_EQ(w.ui.Dir1->Path(), tree / row.folder);
    EXPECT_EQ(w.ui.File1->Path(), tree / row.folder);
    EXPECT_EQ(w.ui.File1->ListIndex(), row.selected);
    if (row.reportedName != nullptr) {
        EXPECT_TRUE(w.ui.Text1->Text().startsWith(
            QStringLiteral("Results:\r\n%1\r\n").arg(QString::fromLatin1(row.reportedName))))
            << w.ui.Text1->Text().toStdString();
    } else {
        EXPECT_EQ(w.ui.Text1->Text(), "");
    }
    EXPECT_EQ(w.ui.lblDir->text().toStdString(), row.folderLabel);
    // Looked up by object name, as the message exists only after a refusal; null is the expected
    // result for a path that opens.
    auto* message = w.window()->findChild<QMessageBox*>(QStringLiteral("cannotOpenMessage"));
    if (row.refused) {
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->isVisible());
        EXPECT_EQ(message->text().toStdString(), ShownName(path) + " cannot be opened.");
    } else {
        EXPECT_EQ(message, nullptr);
    }
}

// Eleven paths by two ways give 22 tests. The way is added to the name because each path occurs
// twice and test names must differ.
INSTANTIATE_TEST_SUITE_P(Paths, OpenPath,
                         ::testing::Combine(::testing::ValuesIn(kPaths),
                                            ::testing::Values(Way::Started, Way::Dropped)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Way::Started ? "Started"
                                                                             : "Dropped");
                         });

// A plain TEST may share the suite name with the parameterized ones, because those are registered
// under their prefix, as Paths/OpenPath.
TEST(OpenPath, TheMessageLeavesTheListsUsableAndTakesTheWindowsFont) {
    const Tree tree;
    const WindowInFolder w(tree / "start");
    w.window()->OpenPath(tree / "Rock/missing.mp3");
    auto* message = w.window()->findChild<QMessageBox*>(QStringLiteral("cannotOpenMessage"));
    ASSERT_NE(message, nullptr);
    // The click below goes through the window system, so the message has to be on screen by then
    // for the test to show that it does not block the lists.
    ASSERT_TRUE(testing::WaitUntilShown(message));
    EXPECT_EQ(message->font(), w.window()->font());

    // Through the window system, which drops the input a modal box blocks.
    FileListBox& list = *w.ui.File1;
    const QPoint entry =
        list.viewport()->mapTo(w.window(), list.visualItemRect(list.item(0)).center());
    QTest::mouseClick(w.window()->windowHandle(), Qt::LeftButton, {}, entry);

    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(w.ui.File1->ListIndex(), 0);
    EXPECT_TRUE(w.ui.Text1->Text().startsWith(QStringLiteral("Results:\r\nx.mp3\r\n")))
        << w.ui.Text1->Text().toStdString();
}

TEST(OpenPath, AFileAlreadySelectedIsAnalysedAfresh) {
    const Tree tree;
    const WindowInFolder w(tree / "start");
    w.window()->OpenPath(tree / "Rock/a.mp3");
    ASSERT_EQ(w.ui.File1->ListIndex(), 0);
    // Spoiled under the same name, so the second call selects what is already selected. Only a new
    // analysis can change the text.
    WriteNoHeader(tree / "Rock/a.mp3", 5000);

    w.window()->OpenPath(tree / "Rock/a.mp3");

    EXPECT_EQ(w.ui.File1->ListIndex(), 0);
    EXPECT_EQ(w.ui.Text1->Text(), "Data Not Available");
}

TEST(OpenPath, ARelativePathStartsFromTheCurrentFolder) {
    const Tree tree;
    const WindowInFolder w(tree / "start");

    // Leads to Rock only if it is resolved from start: up to the tree's root, then down into Rock.
    w.window()->OpenPath("../Rock/b.mp3");

    EXPECT_EQ(w.ui.Dir1->Path(), tree / "Rock");
    EXPECT_EQ(w.ui.File1->ListIndex(), 1);
}

// The parameter is the object name of the control under the pointer. Text boxes and lists in Qt
// can handle drops themselves, so each must let the window have this one.
class DropOver : public ::testing::TestWithParam<const char*> {};

TEST_P(DropOver, EveryPartOfTheWindowOpensTheDroppedFolder) {
    const Tree tree;
    const WindowInFolder w(tree / "start");
    auto* over = w.window()->findChild<QWidget*>(QString::fromLatin1(GetParam()));
    // Fails here when a control has been renamed, before the pointer is used.
    ASSERT_NE(over, nullptr);

    Drop(*w.window(), *over, tree / "Rock");

    EXPECT_EQ(w.ui.Dir1->Path(), tree / "Rock");
    EXPECT_EQ(ListedNames(*w.ui.File1), (std::vector<std::string>{"a.mp3", "b.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(Controls, DropOver,
                         ::testing::Values("Drive1", "Dir1", "File1", "Text1", "lblTimeTotal",
                                           "cmdAddTimes", "TMiddle", "Label1"));

TEST(DropOver, WebAddressesAndTextAreRefusedAndChangeNothing) {
    const Tree tree;
    const WindowInFolder w(tree / "start");
    // Each kind of data is wrong in one respect only: the address ends in .mp3 but is not a local
    // file, and the text names a folder that exists but is not sent as a URL.
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("http://example.org/a.mp3"))});
    QMimeData text;
    text.setText(QString::fromStdString(tree / "Rock"));

    for (QMimeData* data : {&web, &text}) {
        QDragEnterEvent enter(w.ui.Text1->geometry().center(), Qt::CopyAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(w.window()->windowHandle(), &enter);
        EXPECT_FALSE(enter.isAccepted());
    }
    EXPECT_EQ(w.ui.Dir1->Path(), tree / "start");
    EXPECT_EQ(w.ui.Text1->Text(), "");
}

} // namespace
} // namespace quaverly::uitest
