#include "Pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <gtest/gtest.h>
#include <ostream>

// Readable failures.
static void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << "x" << size.height();
}

namespace quaverly {
namespace {

// Run at a scale of 2 (QT_SCALE_FACTOR): every frame picture, and every picture the windows show
// inside it, comes drawn at twice its size, with a pixel ratio of 2, so that it keeps its design
// size on the screen and stays sharp.
struct PictureCase {
    const char* name;
    QPixmap (*picture)();
    const char* twice; // its compiled-in version at twice the size
    QSize designSize;
};

void PrintTo(const PictureCase& row, std::ostream* out) {
    *out << row.name;
}

const PictureCase kPictures[] = {
    {"TitleLeft", pictures::TitleLeft, "tleft@2x.gif", {6, 31}},
    {"TitleMiddle", pictures::TitleMiddle, "tmiddle@2x.gif", {3, 31}},
    {"TitleRight", pictures::TitleRight, "tright@2x.gif", {6, 31}},
    {"SideBorder", pictures::SideBorder, "side@2x.gif", {6, 21}},
    {"BottomBorder", pictures::BottomBorder, "bottom@2x.gif", {18, 6}},
    {"Close", pictures::Close, "close@2x.gif", {20, 20}},
    {"Minimise", pictures::Minimise, "minimize@2x.gif", {20, 20}},
    {"TitleIcon", pictures::SmallIcon, "small@2x.ico", {16, 16}},
    {"AboutIcon", pictures::AboutIcon, "about@2x.ico", {48, 48}},
    {"AboutBitmap", pictures::AboutBitmap, "about@2x.bmp", {67, 143}},
};

class HighDensityPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(HighDensityPicture, IsTheOneDrawnAtTwiceTheSize) {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";
    const PictureCase& row = GetParam();
    const QPixmap picture = row.picture();

    EXPECT_EQ(picture.devicePixelRatio(), 2.0);
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), row.designSize);
    const QImage drawn(QStringLiteral(":/") + QLatin1String(row.twice));
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

INSTANTIATE_TEST_SUITE_P(Frame, HighDensityPicture, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly
