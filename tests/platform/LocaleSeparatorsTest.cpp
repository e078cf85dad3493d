#include "LocaleSeparators.h"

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

// The binary runs once per locale below, each run with its own LC_ALL (see CMakeLists.txt).
const LocaleCase kLocales[] = {
    {"C", ",", ":", "."},
    {"de_DE.UTF-8", ".", ":", ","},
    {"fi_FI.UTF-8", "\u00A0", ".", ","}, // the time format is "H.mm"
};

TEST(SystemSeparators, FollowTheUsersLocale) {
    const char* locale = std::getenv("LC_ALL");
    ASSERT_NE(locale, nullptr) << "run with LC_ALL set";
    for (const LocaleCase& c : kLocales) {
        if (c.name == locale) {
            const Separators separators = SystemSeparators();
            EXPECT_EQ(separators.thousands, c.thousands);
            EXPECT_EQ(separators.time, c.time);
            EXPECT_EQ(separators.decimal, c.decimal);
            return;
        }
    }
    FAIL() << "no expectation for LC_ALL=" << locale;
}

} // namespace
} // namespace quaverly
