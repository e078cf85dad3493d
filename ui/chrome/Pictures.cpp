#include "Pictures.h"

#include "QuaverlyResources.h"

#include <QString>

namespace quaverly::pictures {
namespace {

// The resources live in a static library: register them once, before the first picture.
QString Resource(const char* name) {
    static const bool registered = [] {
        initQuaverlyResources();
        return true;
    }();
    (void)registered;
    return QStringLiteral(":/") + QLatin1String(name);
}

QPixmap Load(const char* name) {
    return QPixmap(Resource(name));
}

} // namespace

QPixmap TitleLeft() {
    return Load("tleft.gif");
}
QPixmap TitleMiddle() {
    return Load("tmiddle.gif");
}
QPixmap TitleRight() {
    return Load("tright.gif");
}
QPixmap SideBorder() {
    return Load("side.gif");
}
QPixmap BottomBorder() {
    return Load("bottom.gif");
}
QPixmap Close() {
    return Load("close.gif");
}
QPixmap Minimise() {
    return Load("minimize.gif");
}
QPixmap SmallIcon() {
    return Load("small.ico");
}
QIcon WindowIcon() {
    return QIcon(Resource("app.ico"));
}
QPixmap AboutIcon() {
    return Load("about.ico");
}
QPixmap AboutBitmap() {
    return Load("about.bmp");
}
QIcon NoIcon() {
    QIcon icon;
    for (const int side : {16, 32, 48}) {
        QPixmap clear(side, side);
        clear.fill(Qt::transparent);
        icon.addPixmap(clear);
    }
    return icon;
}

} // namespace quaverly::pictures
