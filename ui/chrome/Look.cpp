#include "Look.h"

namespace quaverly::look {
namespace {

const QString kFamily = QStringLiteral("Liberation Sans");
constexpr int kControlPixels = 11;
constexpr int kTitlePixels = 13; // 9.75 points at 96 dots per inch

QFont SansFont(int pixels, bool bold) {
    QFont font(kFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

QFont ControlFont() {
    return SansFont(kControlPixels, false);
}

QFont TitleFont() {
    return SansFont(kTitlePixels, true);
}

} // namespace quaverly::look
