#include "LocaleSeparators.h"

#include "EnvironmentSeparators.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace quaverly {
namespace {

struct LocaleCase {
    std::string name;
    std::string thousands;
    std::string time;
    std::string decimal;
};

// The binary runs once per locale below, each run with its own LC_ALL (see CMakeLists.txt; the
// test command generates the locales). The window's separators come from Qt's own locale data
// (CLDR's), the batch command's from the system's (glibc's). Where the two differ the batch
// command writes the window's: the rows from Finnish on say where, and what glibc has instead.
const LocaleCase kLocales[] = {
    {"C", ",", ":", "."}, // glibc's C locale has no thousands separator at all
    {"de_DE.UTF-8", ".", ":", ","},
    {"fr_FR.UTF-8", "\u202F", ":", ","}, // a narrow no-break space in both
    {"en_US.UTF-8", ",", ":", "."},
    {"en_IN.UTF-8", ",", ":", "."},      // both group 12,34,567; the totals group by three
    {"fi_FI.UTF-8", "\u00A0", ".", ","}, // "H.mm" and "%H.%M.%S"; glibc groups with U+202F
    {"nb_NO.UTF-8", "\u00A0", ":", ","}, // glibc: U+202F, and "kl. %H.%M"
    {"pl_PL.UTF-8", "\u00A0", ":", ","}, // glibc: U+202F
    {"ru_RU.UTF-8", "\u00A0", ":", ","}, // glibc: U+202F
    {"sv_SE.UTF-8", "\u00A0", ":", ","}, // glibc: U+202F
    {"ja_JP.UTF-8", ",", ":", "."},      // glibc: "%H時%M分%S秒"
    {"ko_KR.UTF-8", ",", ":", "."},      // glibc: "%H시 %M분 %S초"
    {"zh_CN.UTF-8", ",", ":", "."},      // glibc: "%H时%M分%S秒"
};

const LocaleCase* CaseOfTheEnvironment() {
    const char* locale = std::getenv("LC_ALL");
    for (const LocaleCase& c : kLocales) {
        if (locale != nullptr && c.name == locale) {
            return &c;
        }
    }
    return nullptr;
}

TEST(SystemSeparators, FollowTheUsersLocale) {
    const LocaleCase* expected = CaseOfTheEnvironment();
    ASSERT_NE(expected, nullptr) << "run with LC_ALL set to a locale of the table";
    const Separators separators = SystemSeparators();
    EXPECT_EQ(separators.thousands, expected->thousands);
    EXPECT_EQ(separators.time, expected->time);
    EXPECT_EQ(separators.decimal, expected->decimal);
}

// The batch command reads the locale without Qt and must write what the window shows.
TEST(EnvironmentSeparators, AreTheWindowsOnes) {
    const LocaleCase* expected = CaseOfTheEnvironment();
    ASSERT_NE(expected, nullptr) << "run with LC_ALL set to a locale of the table";
    const Separators window = SystemSeparators();
    const Separators batch = EnvironmentSeparators();
    EXPECT_EQ(batch.thousands, window.thousands);
    EXPECT_EQ(batch.time, window.time);
    EXPECT_EQ(batch.decimal, window.decimal);
    EXPECT_EQ(batch.thousands, expected->thousands);
    EXPECT_EQ(batch.time, expected->time);
    EXPECT_EQ(batch.decimal, expected->decimal);
}

} // namespace
} // namespace quaverly
