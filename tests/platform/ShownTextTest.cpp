#include "ShownText.h"

#include <gtest/gtest.h>
#include <string>

namespace quaverly {
namespace {

struct ShownTextCase {
    const char* label;
    std::string nativeName;
    QString shown;
};

class ShownTextTest : public testing::TestWithParam<ShownTextCase> {};

// The binary runs once per locale: the shown text is UTF-8 whatever the locale says.
TEST_P(ShownTextTest, IsTheShownNameAsText) {
    EXPECT_EQ(ShownText(GetParam().nativeName), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShownTextTest,
    testing::Values(ShownTextCase{"Plain", "song.mp3", QStringLiteral("song.mp3")},
                    ShownTextCase{"ValidUtf8", "caf\xC3\xA9.mp3", QStringLiteral("caf\u00E9.mp3")},
                    ShownTextCase{"InvalidByte", "caf\xE9.mp3", QStringLiteral("caf\\xE9.mp3")},
                    ShownTextCase{"LineEnd", "a\nb.mp3", QStringLiteral("a\\x0Ab.mp3")}),
    [](const testing::TestParamInfo<ShownTextCase>& info) { return info.param.label; });

} // namespace
} // namespace quaverly
