#pragma once

#include <QIcon>
#include <QPixmap>

namespace quaverly::pictures {

// The pictures compiled into the program; one image serves wherever a picture is shown twice.
[[nodiscard]] QPixmap TitleLeft();
[[nodiscard]] QPixmap TitleMiddle();
[[nodiscard]] QPixmap TitleRight();
[[nodiscard]] QPixmap SideBorder();
[[nodiscard]] QPixmap BottomBorder();
[[nodiscard]] QPixmap Close();
[[nodiscard]] QPixmap Minimise();
[[nodiscard]] QPixmap SmallIcon();
[[nodiscard]] QIcon WindowIcon();
[[nodiscard]] QPixmap AboutIcon();
[[nodiscard]] QPixmap AboutBitmap();
// An icon that draws nothing, for a window designed without one: with no icon at all the
// window manager would show a generic one in its place.
[[nodiscard]] QIcon NoIcon();

} // namespace quaverly::pictures
