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

} // namespace quaverly::pictures
