/*
 * Checks the compiled-in pictures at two levels: the raw bytes of the files and what Qt decodes
 * from them. Byte, U16, U32 and I32 read header fields, and MarksTransparency and IconImages walk
 * the GIF and ICO structures with them. The results are compared with the tables kGifs and kIcons,
 * whose rows drive the parameterised tests, while the About bitmap has a test of its own. The
 * resources have to be registered before a path under ":/" can be opened, which is why a picture
 * function is called first.
 */
#include "Pictures.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

// Readable failures.
static void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << "x" << size.height();
}

namespace quaverly {
namespace {

// The bytes of a compiled-in picture, as the program's own files hold them.
QByteArray ResourceBytes(const char* name) {
    (void)pictures::SmallIcon(); // registers the compiled-in pictures
    QFile file(QStringLiteral(":/") + QLatin1String(name));
    // A missing picture comes back as an empty array, which the callers turn into a failure by
    // asserting a minimum size before they read fields.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// Does not register the pictures itself; the caller has to do that before using the path.
QString ResourcePath(const char* name) {
    return QStringLiteral(":/") + QLatin1String(name);
}

// Little-endian fields, as GIF, ICO and BMP store them; 0 past the end.
std::uint32_t Byte(const QByteArray& bytes, qsizetype at) {
    // The cast to an unsigned byte comes first because char may be signed: 0xF9 would otherwise
    // widen to 0xFFFFFFF9 and spoil the combined values. Only the upper end is checked, so the
    // offset must not be negative.
    return at < bytes.size() ? static_cast<std::uint8_t>(bytes[at]) : 0U;
}
std::uint32_t U16(const QByteArray& bytes, qsizetype at) {
    // The shift binds tighter than the OR, so the bytes 12 00 give 0x12 and 00 01 give 256.
    return Byte(bytes, at) | Byte(bytes, at + 1) << 8;
}
std::uint32_t U32(const QByteArray& bytes, qsizetype at) {
    return U16(bytes, at) | U16(bytes, at + 2) << 16;
}
std::int32_t I32(const QByteArray& bytes, qsizetype at) {
    // For fields that may be negative, such as the height of a bitmap stored top-down.
    return static_cast<std::int32_t>(U32(bytes, at));
}

struct GifCase {
    const char* name;
    const char* resource;
    const char* version;
    int width, height;
    // Number of colours in the global table, not its length in bytes.
    int paletteSize;
    bool transparent;
};

void PrintTo(const GifCase& row, std::ostream* out) {
    *out << row.resource;
}

const GifCase kGifs[] = {
    {"TitleLeftEnd", "tleft.gif", "GIF87a", 6, 31, 4, false},
    {"TitleRightEnd", "tright.gif", "GIF87a", 6, 31, 4, false},
    {"TitleMiddle", "tmiddle.gif", "GIF87a", 3, 31, 32, false},
    {"SideBorder", "side.gif", "GIF87a", 6, 21, 4, false},
    {"BottomBorder", "bottom.gif", "GIF87a", 18, 6, 4, false},
    {"Close", "close.gif", "GIF89a", 20, 20, 256, true},
    {"Minimise", "minimize.gif", "GIF89a", 20, 20, 256, true},
};

// Walks the blocks in front of the first image and tells whether a Graphic Control Extension
// marks a colour transparent.
bool MarksTransparency(const QByteArray& gif, qsizetype at) {
    // The offset has to point just past the global colour table. Reads past the end give 0, so a
    // cut file leaves both loops and fails the descriptor check below instead of running on.
    bool transparent = false;
    while (at < gif.size() && Byte(gif, at) == 0x21) { // extension introducer
        const std::uint32_t label = Byte(gif, at + 1);
        if (label == 0xF9 && Byte(gif, at + 2) == 4) {
            transparent = transparent || (Byte(gif, at + 3) & 0x01) != 0; // packed: ...DDDUT
        }
        at += 2;
        while (at < gif.size() && Byte(gif, at) != 0) { // data sub-blocks up to the terminator
            // A sub-block is a length byte followed by that many bytes. For 21 F9 04, four data
            // bytes and 00, the position moves 2, then 1 + 4, then 1 over the terminator: 8 bytes
            // in all.
            at += 1 + Byte(gif, at);
        }
        ++at;
    }
    EXPECT_EQ(Byte(gif, at), 0x2CU) << "no image descriptor after the extensions";
    return transparent;
}

class GifPicture : public ::testing::TestWithParam<GifCase> {};

TEST_P(GifPicture, HasTheStatedVersionSizePaletteAndTransparency) {
    const GifCase& row = GetParam();
    const QByteArray gif = ResourceBytes(row.resource);
    // 13 bytes are the 6 byte signature with version plus the 7 byte screen descriptor, which hold
    // the fields read below.
    ASSERT_GE(gif.size(), 13) << "missing or cut short";

    EXPECT_EQ(gif.left(6), row.version);
    EXPECT_EQ(U16(gif, 6), static_cast<std::uint32_t>(row.width));
    EXPECT_EQ(U16(gif, 8), static_cast<std::uint32_t>(row.height));
    const std::uint32_t packed = Byte(gif, 10); // GCCCSTTT: global table, its size 2^(TTT+1)
    ASSERT_NE(packed & 0x80, 0U) << "no global colour table";
    // The low three bits 1, 4 and 7 give 4, 32 and 256 colours.
    const int paletteSize = 2 << (packed & 0x07);
    EXPECT_EQ(paletteSize, row.paletteSize);
    // A palette entry takes three bytes, so with 4 colours the blocks start at 13 + 12 = 25.
    EXPECT_EQ(MarksTransparency(gif, 13 + 3 * paletteSize), row.transparent);
}

TEST_P(GifPicture, DecodesAtItsSize) {
    const GifCase& row = GetParam();
    (void)pictures::SmallIcon();
    QImageReader reader(ResourcePath(row.resource));
    const QImage image = reader.read();

    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(row.width, row.height));
    EXPECT_EQ(image.hasAlphaChannel(), row.transparent);
    if (row.transparent) {
        // An alpha channel alone does not prove a visible effect, so at least one pixel has to be
        // fully transparent.
        bool seeThrough = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                seeThrough = seeThrough || qAlpha(image.pixel(x, y)) == 0;
            }
        }
        EXPECT_TRUE(seeThrough) << "the transparent colour is used by no pixel";
    }
}

INSTANTIATE_TEST_SUITE_P(, GifPicture, ::testing::ValuesIn(kGifs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pictures, TitleEndsAreTwoImages) {
    (void)pictures::SmallIcon();
    EXPECT_NE(QImage(ResourcePath("tleft.gif")), QImage(ResourcePath("tright.gif")));
}

// One image of an icon file, as its directory entry and its bitmap header describe it.
struct IconImage {
    int width, height, bits;
    // Compares width, then height, then bits, in the order they are declared. The sort in
    // IconImages and the order of the rows in kIcons both depend on it, so reordering the members
    // would break the comparison.
    auto operator<=>(const IconImage&) const = default;
};

void PrintTo(const IconImage& image, std::ostream* out) {
    *out << image.width << "x" << image.height << "x" << image.bits;
}

// Returns the images sorted, so their order in the file does not matter. Contradictions between
// the directory and the bitmap headers are reported as failures here, and the walk goes on.
std::vector<IconImage> IconImages(const QByteArray& ico) {
    std::vector<IconImage> images;
    EXPECT_EQ(U16(ico, 0), 0U) << "reserved";
    EXPECT_EQ(U16(ico, 2), 1U) << "not an icon";
    const std::uint32_t count = U16(ico, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        // A 6 byte header is followed by 16 byte entries, so the second entry starts at 22.
        const qsizetype entry = 6 + 16 * static_cast<qsizetype>(i);
        const auto side = [&ico](qsizetype at) { // 0 stands for 256
            return Byte(ico, at) == 0 ? 256 : static_cast<int>(Byte(ico, at));
        };
        const int width = side(entry);
        const int height = side(entry + 1);
        const std::uint32_t entryBits = U16(ico, entry + 6);
        const std::uint32_t length = U32(ico, entry + 8);
        const qsizetype offset = U32(ico, entry + 12);
        SCOPED_TRACE("image " + std::to_string(i));
        // Checked against the whole file, since the reading functions return 0 past the end and
        // would hide a cut image.
        EXPECT_LE(offset + length, ico.size()) << "image data past the end";
        // BITMAPINFOHEADER: the height counts the colour bitmap and the mask.
        EXPECT_EQ(U32(ico, offset), 40U) << "not a bitmap header";
        EXPECT_EQ(I32(ico, offset + 4), width);
        EXPECT_EQ(I32(ico, offset + 8), 2 * height);
        const std::uint32_t bits = U16(ico, offset + 14);
        EXPECT_EQ(bits, entryBits) << "directory and bitmap disagree";
        EXPECT_EQ(U32(ico, offset + 16), 0U) << "compressed";
        images.push_back({width, height, static_cast<int>(bits)});
    }
    std::sort(images.begin(), images.end());
    return images;
}

struct IconCase {
    const char* name;
    const char* resource;
    std::vector<IconImage> images; // sorted
};

void PrintTo(const IconCase& row, std::ostream* out) {
    *out << row.resource;
}

const IconCase kIcons[] = {
    {"SmallIcon", "small.ico", {{16, 16, 4}}},
    {"WindowIcon",
     "app.ico",
     {{16, 16, 4},
      {16, 16, 8},
      {16, 16, 32},
      {32, 32, 4},
      {32, 32, 8},
      {32, 32, 32},
      {48, 48, 4},
      {48, 48, 8},
      {48, 48, 32}}},
    {"AboutIcon", "about.ico", {{48, 48, 8}}},
};

class IconPicture : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconPicture, HoldsTheStatedImages) {
    const IconCase& row = GetParam();
    const QByteArray ico = ResourceBytes(row.resource);
    ASSERT_GE(ico.size(), 6) << "missing or cut short";

    EXPECT_EQ(IconImages(ico), row.images);
}

TEST_P(IconPicture, DecodesEveryImage) {
    const IconCase& row = GetParam();
    (void)pictures::SmallIcon();
    QImageReader reader(ResourcePath(row.resource));
    ASSERT_EQ(reader.imageCount(), static_cast<int>(row.images.size()));

    std::vector<QSize> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        // Selects the image explicitly, so that read() decodes the one counted by i.
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << i << ": " << reader.errorString().toStdString();
        sizes.push_back(image.size());
    }
    std::vector<QSize> expected;
    for (const IconImage& image : row.images) {
        expected.emplace_back(image.width, image.height);
    }
    // QSize has no less-than operator, so the area orders the sizes. The expected list needs no
    // sorting: the rows of kIcons already rise in area, and images differing only in colour depth
    // give equal sizes.
    const auto byArea = [](QSize a, QSize b) {
        return a.width() * a.height() < b.width() * b.height();
    };
    std::sort(sizes.begin(), sizes.end(), byArea);
    EXPECT_EQ(sizes, expected);
}

INSTANTIATE_TEST_SUITE_P(, IconPicture, ::testing::ValuesIn(kIcons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pictures, WindowIconOffersEachSize) {
    const QList<QSize> sizes = pictures::WindowIcon().availableSizes();
    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(48, 48)}) {
        EXPECT_TRUE(sizes.contains(size)) << size.width();
    }
}

TEST(Pictures, AboutBitmapIs67By143In24Bits) {
    const QByteArray bmp = ResourceBytes("about.bmp");
    // 54 bytes are the 14 byte file header plus the 40 byte bitmap header, which covers the fields
    // read below.
    ASSERT_GE(bmp.size(), 54) << "missing or cut short";

    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_GE(U32(bmp, 14), 40U) << "bitmap header too small";
    EXPECT_EQ(I32(bmp, 18), 67);
    EXPECT_EQ(std::abs(I32(bmp, 22)), 143) << "negative when stored top-down";
    EXPECT_EQ(U16(bmp, 26), 1U) << "planes";
    EXPECT_EQ(U16(bmp, 28), 24U);
    EXPECT_EQ(U32(bmp, 30), 0U) << "compressed";
    // Rows are padded to a multiple of four bytes: 67 * 3 = 201 becomes 204, so 143 rows take
    // 29172 bytes after the pixel offset stored at byte 10.
    const qsizetype rowBytes = (67 * 3 + 3) / 4 * 4;
    EXPECT_GE(bmp.size(), U32(bmp, 10) + rowBytes * 143) << "pixel rows cut short";

    // Goes through the program's own function, so the decoded picture is checked as well as the
    // stored file.
    const QImage image = pictures::AboutBitmap().toImage();
    EXPECT_EQ(image.size(), QSize(67, 143));
}

} // namespace
} // namespace quaverly
