/*
 * Checks how file names are shown: a name holding right-to-left text is wrapped in directional
 * isolates, and a row that is too wide loses part of its name but none of the codes after it. Two
 * table-driven suites call the string functions directly. The other tests write a damaged file
 * into a temporary folder, open the window there and read the text back from its widgets. The file
 * has to exist before the window is built, because the window starts on that folder.
 */
#include "ExactBoxes.h"
#include "ExactTotalBox.h"
#include "Fixtures.h"
#include "NameIsolation.h"
#include "ProblemRows.h"
#include "Shown.h"
#include "StreamFixtures.h"
#include "WindowHarness.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace quaverly::uitest {
namespace {

using testing::Stream;
using testing::TempFolder;

// U+2066 opens and U+2069 closes a left-to-right isolate, so the letters between them cannot
// reorder the text around the name.
const QChar kLri(0x2066);
const QChar kPdi(0x2069);
const QString kHebrew = QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd 01.mp3");

// Cbr50 cut 100 bytes into its last frame: one problem, "truncated".
void WriteCut(const std::string& path) {
    Stream stream;
    testing::ByteString bytes = testing::Cbr50(stream).data();
    // The subtraction is unsigned, so the stream has to be longer than 100 bytes.
    bytes.resize(bytes.size() - 100);
    Stream().bytes(bytes).write(path);
}

struct IsolationCase {
    const char* name;
    QString shown;
    bool isolated;
};

void PrintTo(const IsolationCase& row, std::ostream* out) {
    *out << row.name;
}

// EscapedReorderingMark holds a backslash and the plain characters "u202E", not the control
// itself, so it needs no isolation. ArabicIndicDigits needs it without a single right-to-left
// letter.
const IsolationCase kIsolations[] = {
    {"LatinName", QStringLiteral("Morning Walk.mp3"), false},
    {"EscapedReorderingMark", QStringLiteral("a\\u202Eb.mp3"), false},
    {"Hebrew", kHebrew, true},
    {"Arabic", QString::fromUtf8("\u0645\u0648\u0633\u064a\u0642\u0649.mp3"), true},
    {"ArabicIndicDigits", QString::fromUtf8("Track \u0661\u0662.mp3"), true},
    {"RightToLeftInTheMiddle", QString::fromUtf8("01 \u05e9\u05d9\u05e8 - live.mp3"), true},
};

class NameInABox : public ::testing::TestWithParam<IsolationCase> {};

TEST_P(NameInABox, IsIsolatedLeftToRightWhenItHoldsRightToLeftText) {
    const IsolationCase& row = GetParam();
    EXPECT_EQ(Isolated(row.shown), row.isolated ? kLri + row.shown + kPdi : row.shown);
}

INSTANTIATE_TEST_SUITE_P(Names, NameInABox, ::testing::ValuesIn(kIsolations),
                         [](const auto& info) { return std::string(info.param.name); });

// A right-to-left name reads in the report and in both boxes as the file list shows it.
TEST(RightToLeftName, IsIsolatedInTheReportAndTheBoxes) {
    const TempFolder folder;
    WriteCut(folder / kHebrew.toStdString());
    const WindowInFolder w(folder.path());
    const QString isolated = kLri + kHebrew + kPdi;

    ClickEntry(*w.ui.File1, 0);
    // Sections count from 0, so section 1 is the report's second line.
    EXPECT_EQ(w.ui.Text1->Text().section(QStringLiteral("\r\n"), 1, 1), isolated);

    // Qt delivers shortcuts only to an active window, so Ctrl+E would be lost without this wait.
    QApplication::setActiveWindow(w.window());
    ASSERT_TRUE(testing::WaitUntilActive(w.window()));
    QTest::keyClick(w.window(), Qt::Key_E, Qt::ControlModifier);
    LinesBox* file = WaitForExactFile(*w.window());
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->text().startsWith(isolated + QStringLiteral("\n\n")))
        << file->text().toStdString();
    // Removes the file's box before the total analysis starts, so the two are not open together.
    delete file;

    ExactTotalBox* total = StartExactTotal(w);
    ASSERT_NE(total, nullptr);
    ASSERT_TRUE(WaitUntilEnded(*total));
    const auto* list = total->findChild<QListWidget*>(QStringLiteral("problemFiles"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), isolated + QStringLiteral(": truncated"));
}

// A row "NAME: codes" fitted to the list's width: the name gives way, the codes never do.
struct FittingCase {
    const char* name;
    QString fileName;
    // Counting in "w" keeps the cases valid whatever font the machine uses.
    int room; // in widths of "w"
    bool elided;
};

void PrintTo(const FittingCase& row, std::ostream* out) {
    *out << row.name;
}

// In the isolated row the first and last characters are the isolates themselves, so the checks on
// both ends of the name also prove that eliding keeps the pair together.
const FittingCase kFittings[] = {
    {"ShortNameThatFits", QStringLiteral("b.mp3"), 40, false},
    {"LongName",
     QStringLiteral("Begin ") + QString(200, QLatin1Char('w')) + QStringLiteral(" end.mp3"), 40,
     true},
    {"RoomNarrowerThanTheCodes", QStringLiteral("Begin middle end.mp3"), 3, true},
    {"IsolatedRightToLeftName", kLri + kHebrew + QString(100, QLatin1Char('w')) + kPdi, 30, true},
};

class ProblemRow : public ::testing::TestWithParam<FittingCase> {};

TEST_P(ProblemRow, KeepsItsCodesWholeAndElidesTheNameInTheMiddle) {
    const FittingCase& row = GetParam();
    const QFontMetrics metrics(QApplication::font());
    const int room = row.room * metrics.horizontalAdvance(QLatin1Char('w'));
    const QString codes = QStringLiteral(": truncated, junk-after-audio");

    // The second argument is the name's length in UTF-16 units, which marks where the codes begin.
    const QString fitted = FittedProblemRow(row.fileName + codes,
                                            static_cast<int>(row.fileName.size()), metrics, room);

    EXPECT_TRUE(fitted.endsWith(codes)) << fitted.toStdString();
    const QString name = fitted.chopped(codes.size());
    EXPECT_EQ(name.contains(QChar(0x2026)), row.elided) << fitted.toStdString();
    if (!row.elided) {
        EXPECT_EQ(name, row.fileName);
        return;
    }
    // With room for 3 "w" the codes alone are too wide. The whole name shrinks to the ellipsis and
    // the row still overflows, so the width check below cannot apply.
    if (metrics.horizontalAdvance(codes) >= room) {
        EXPECT_EQ(name, QString(QChar(0x2026))) << "no room but for the ellipsis";
        return;
    }
    EXPECT_LE(metrics.horizontalAdvance(fitted), room) << fitted.toStdString();
    EXPECT_EQ(name.front(), row.fileName.front()) << "the name's start is gone";
    EXPECT_EQ(name.back(), row.fileName.back()) << "the name's end is gone";
}

INSTANTIATE_TEST_SUITE_P(Rows, ProblemRow, ::testing::ValuesIn(kFittings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProblemList, NeverScrollsSidewaysAndKeepsTheWholeRowInItsTooltip) {
    const TempFolder folder;
    const std::string longName = "Begin " + std::string(200, 'w') + " end.mp3";
    WriteCut(folder / longName);
    const WindowInFolder w(folder.path());
    ExactTotalBox* box = StartExactTotal(w);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitUntilEnded(*box));
    // Lets pending layout and resize events run before the widths are measured.
    QCoreApplication::processEvents();
    auto* list = box->findChild<QListWidget*>(QStringLiteral("problemFiles"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);

    const QString whole = QString::fromStdString(longName) + QStringLiteral(": truncated");
    EXPECT_EQ(list->item(0)->toolTip(), whole);
    EXPECT_LT(list->width(), QFontMetrics(list->font()).horizontalAdvance(whole))
        << "the box grew to the row's width";
    // A row no wider than the viewport leaves nothing to scroll to sideways.
    EXPECT_LE(list->visualItemRect(list->item(0)).width(), list->viewport()->width())
        << "the row runs past the list: its codes are out of sight";
}

} // namespace
} // namespace quaverly::uitest
