#include "PathText.h"

#include "Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace quaverly {
namespace {

struct PathTextCase {
    const char* label;
    std::string name; // in the program's bytes: UTF-8 for these
    QString text;
};

class PathTextTest : public ::testing::TestWithParam<PathTextCase> {};

// Qt's calls find a folder the program made under the name it carries, and what Qt lists comes
// back as that name: on Windows neither passes through the ANSI code page.
TEST_P(PathTextTest, QtFindsAndListsTheFolderUnderTheProgramsName) {
    const testing::TempFolder parent;
    const std::string folder = parent / GetParam().name;
    std::filesystem::create_directory(testing::PathOf(folder));

    EXPECT_TRUE(PathText(folder).endsWith(QLatin1Char('/') + GetParam().text));
    EXPECT_EQ(NameOfPathText(PathText(folder)), folder);
    EXPECT_TRUE(QFileInfo(PathText(folder)).isDir());
    EXPECT_TRUE(QStorageInfo(PathText(folder)).isValid());
    const QStringList listed =
        QDir(PathText(parent.path())).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(NameOfPathText(listed.front()), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PathTextTest,
    ::testing::Values(
        PathTextCase{"Ascii", "Music", QStringLiteral("Music")},
        PathTextCase{"Latin", "Caf\xC3\xA9 M\xC3\xBCsik", QStringLiteral("Caf\u00E9 M\u00FCsik")},
        PathTextCase{"OutsideEveryAnsiCodePage", "\xE9\x9F\xB3\xE6\xA5\xBD \xCE\xBB",
                     QStringLiteral("\u97F3\u697D \u03BB")},
        PathTextCase{"BeyondTheBasicPlane", "\xF0\x9F\x8E\xB5", QStringLiteral("\U0001F3B5")}),
    [](const ::testing::TestParamInfo<PathTextCase>& info) { return info.param.label; });

} // namespace
} // namespace quaverly
