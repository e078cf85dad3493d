#include "Look.h"

#include <QPushButton>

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

// The buttons' border in the frame's blue, darker around the focused one, and their face a
// shade deeper while pressed.
const QColor kFocusedButtonBorder{22, 52, 110};
const QColor kPressedFace{186, 220, 250};

} // namespace

QFont ControlFont() {
    return SansFont(kControlPixels, false);
}

QFont TitleFont() {
    return SansFont(kTitlePixels, true);
}

void PaintFaceInBackground(QPushButton* button) {
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2;"
                                         " border-radius: 3px; }"
                                         "QPushButton:focus { border-color: %3; }"
                                         "QPushButton:pressed { background-color: %4; }")
                              .arg(kBackground.name(), kEdgeBlue.name(),
                                   kFocusedButtonBorder.name(), kPressedFace.name()));
}

} // namespace quaverly::look
