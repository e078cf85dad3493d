#pragma once

#include <QColor>
#include <QFont>

class QPushButton;

namespace quaverly::look {

// The light blue inside both windows' frames.
inline const QColor kBackground{210, 236, 255};
inline const QColor kLabelBlue{0, 0, 255};
inline const QColor kTitleWhite{255, 255, 255};
// The frame's blue, for the edges drawn inside the windows: the buttons' and a box's border.
inline const QColor kEdgeBlue{92, 140, 206};

// The controls' font. The windows were drawn for an 8-point system font; on a Linux desktop
// that font is larger, so the captions and the thirteen report lines would not fit their boxes.
// A pixel size keeps the design sizes whatever the screen's dots per inch.
[[nodiscard]] QFont ControlFont();

// The bold title text on the title strip and in the About window.
[[nodiscard]] QFont TitleFont();

// A command button whose face is the window's light blue, as the design's buttons are.
// The platform style would tint and shade a palette colour, so the face is drawn plainly.
void PaintFaceInBackground(QPushButton* button);

} // namespace quaverly::look
