#include "Fixtures.h"
#include "Form1.h"
#include "ImageControl.h"
#include "Pictures.h"
#include "frmDovoz.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable failures.
static void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace quaverly {
namespace {

// The binary runs once at each scale of the screen (QT_SCALE_FACTOR 1, 1.25, 1.5 and 2): at each,
// the frame's pieces meet where the design puts them, and what shows on the screen is the art's
// own colours, band for band, nothing blended and nothing left out.

// The frame's design sizes, in the screen's logical pixels.
constexpr int kBorder = 6;
constexpr int kTitleStrip = 31;
const QColor kContent{210, 236, 255};

enum class Window { Main, About };

struct WindowCase {
    const char* name;
    Window window;
    std::vector<const char*> buttons;
};

void PrintTo(const WindowCase& row, std::ostream* out) {
    *out << row.name;
}

const WindowCase kWindows[] = {
    {"MainWindow", Window::Main, {"Normal_X", "Norm_Min"}},
    {"AboutWindow", Window::About, {"Normal_X"}},
};

class ShownWindow {
public:
    explicit ShownWindow(Window kind) {
        if (kind == Window::Main) {
            // An empty folder of its own: nothing of the test's surroundings in its lists.
            const QString previous = QDir::currentPath();
            QDir::setCurrent(QString::fromStdString(folder_.path()));
            widget_ = std::make_unique<frmDovoz>();
            QDir::setCurrent(previous);
        } else {
            widget_ = std::make_unique<Form1>();
        }
        widget_->show();
        exposed_ = QTest::qWaitForWindowExposed(widget_.get());
    }

    [[nodiscard]] bool exposed() const { return exposed_; }
    QWidget* operator->() const { return widget_.get(); }

    [[nodiscard]] QRect placeOf(const char* name) const {
        const auto* image = widget_->findChild<ImageControl*>(QString::fromLatin1(name),
                                                              Qt::FindDirectChildrenOnly);
        return image != nullptr ? image->geometry() : QRect();
    }

private:
    testing::TempFolder folder_;
    std::unique_ptr<QWidget> widget_;
    bool exposed_ = false;
};

// The colours met along a line, each run of one colour once.
using Runs = std::vector<QRgb>;

void Add(Runs& runs, QRgb colour) {
    if (runs.empty() || runs.back() != colour) {
        runs.push_back(colour);
    }
}

Runs operator+(Runs runs, const Runs& more) {
    for (const QRgb colour : more) {
        Add(runs, colour);
    }
    return runs;
}

std::string Shown(const Runs& runs) {
    std::string text;
    for (const QRgb colour : runs) {
        text += QColor(colour).name().toStdString() + " ";
    }
    return text;
}

QImage Art(const char* name) {
    (void)pictures::SmallIcon(); // registers the compiled-in pictures
    return QImage(QStringLiteral(":/") + QLatin1String(name)).convertToFormat(QImage::Format_RGB32);
}

Runs ColumnOf(const QImage& image, int x, Runs runs = {}) {
    for (int y = 0; y < image.height(); ++y) {
        Add(runs, image.pixel(x, y));
    }
    return runs;
}

Runs RowOf(const QImage& image, int y, Runs runs = {}) {
    for (int x = 0; x < image.width(); ++x) {
        Add(runs, image.pixel(x, y));
    }
    return runs;
}

double Scale() {
    return qApp->devicePixelRatio();
}

// The first pixel of the screen whose centre lies inside the logical pixel `at`, not on its edge
// (where either neighbour may take it).
int DevicePixelIn(int at) {
    return static_cast<int>(std::floor(at * Scale() - 0.5)) + 1;
}

class FrameAtThisScale : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override {
        const char* asked = std::getenv("QT_SCALE_FACTOR");
        ASSERT_NE(asked, nullptr) << "run with QT_SCALE_FACTOR set";
        ASSERT_DOUBLE_EQ(Scale(), std::stod(asked));
    }
};

TEST_P(FrameAtThisScale, PiecesMeetWithoutGapOrOverlap) {
    const WindowCase& row = GetParam();
    const ShownWindow window(row.window);
    ASSERT_TRUE(window.exposed());
    const int width = window->width();
    const int height = window->height();

    EXPECT_EQ(window.placeOf("TLeft"), QRect(0, 0, kBorder, kTitleStrip));
    EXPECT_EQ(window.placeOf("TMiddle"), QRect(kBorder, 0, width - 2 * kBorder, kTitleStrip));
    EXPECT_EQ(window.placeOf("TRight"), QRect(width - kBorder, 0, kBorder, kTitleStrip));
    EXPECT_EQ(window.placeOf("imgLeft"), QRect(0, kTitleStrip, kBorder, height - kTitleStrip));
    EXPECT_EQ(window.placeOf("imgRight"),
              QRect(width - kBorder, kTitleStrip, kBorder, height - kTitleStrip));
    EXPECT_EQ(window.placeOf("imgBottom"), QRect(0, height - kBorder, width, kBorder));
    // The buttons lie on the title strip, above its lower edge.
    const QRect strip(0, 0, width, kTitleStrip - 1);
    for (const char* button : row.buttons) {
        const QRect place = window.placeOf(button);
        EXPECT_EQ(place.size(), QSize(20, 20)) << button;
        EXPECT_TRUE(strip.contains(place)) << button;
    }
}

TEST_P(FrameAtThisScale, ShowsEveryBandOfTheArtInItsOwnColours) {
    const ShownWindow window(GetParam().window);
    ASSERT_TRUE(window.exposed());
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.width(), static_cast<int>(std::lround(window->width() * Scale())));
    const QImage titleLeft = Art("tleft.gif");
    const QImage titleMiddle = Art("tmiddle.gif");
    const QImage side = Art("side.gif");
    const QImage bottom = Art("bottom.gif");

    // Across the left and the right border, halfway down, into the light blue inside.
    const int halfway = shot.height() / 2;
    Runs left;
    for (int x = 0; x < DevicePixelIn(kBorder + 2); ++x) {
        Add(left, shot.pixel(x, halfway));
    }
    EXPECT_EQ(Shown(left), Shown(RowOf(side, 0) + Runs{kContent.rgb()}));
    Runs right{kContent.rgb()};
    for (int x = DevicePixelIn(window->width() - kBorder - 2); x < shot.width(); ++x) {
        Add(right, shot.pixel(x, halfway));
    }
    EXPECT_EQ(Shown(right), Shown(RowOf(side, 0, {kContent.rgb()})));

    // Down the title strip, left of the title, into the light blue below it.
    Runs strip;
    for (int y = 0; y < DevicePixelIn(kTitleStrip + 2); ++y) {
        Add(strip, shot.pixel(DevicePixelIn(100), y));
    }
    EXPECT_EQ(Shown(strip), Shown(ColumnOf(titleMiddle, 0) + Runs{kContent.rgb()}));

    // Down the left border from the window's top corner: the title's left end and then the side
    // border, with nothing between them.
    Runs corner;
    const int inBorder = 2;
    for (int y = 0; y < halfway; ++y) {
        Add(corner, shot.pixel(DevicePixelIn(inBorder), y));
    }
    EXPECT_EQ(Shown(corner), Shown(ColumnOf(side, inBorder, ColumnOf(titleLeft, inBorder))));

    // Up from the bottom edge, halfway across, into the light blue above it.
    Runs foot;
    for (int y = shot.height() - 1; y >= DevicePixelIn(window->height() - kBorder - 2); --y) {
        Add(foot, shot.pixel(shot.width() / 2, y));
    }
    Runs fromBelow;
    for (int y = bottom.height() - 1; y >= 0; --y) {
        Add(fromBelow, bottom.pixel(0, y));
    }
    Add(fromBelow, kContent.rgb());
    EXPECT_EQ(Shown(foot), Shown(fromBelow));
}

INSTANTIATE_TEST_SUITE_P(, FrameAtThisScale, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly
