#include "Pictures.h"

#include "QuaverlyResources.h"

#include <QGuiApplication>
#include <QString>
#include <string>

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

// A picture for the screen: on a high-density screen the one drawn at twice the size, which its
// "@2x" name marks with a pixel ratio of 2, so that it stays sharp where the 1x one would be
// scaled up and soft.
QPixmap LoadForScreen(const std::string& stem, const std::string& extension) {
    if (qApp != nullptr && qApp->devicePixelRatio() > 1.0) {
        if (const QPixmap twice = Load((stem + "@2x" + extension).c_str()); !twice.isNull()) {
            return twice;
        }
    }
    return Load((stem + extension).c_str());
}

QPixmap LoadFrame(const std::string& stem) {
    return LoadForScreen(stem, ".gif");
}

} // namespace

QPixmap TitleLeft() {
    return LoadFrame("tleft");
}
QPixmap TitleMiddle() {
    return LoadFrame("tmiddle");
}
QPixmap TitleRight() {
    return LoadFrame("tright");
}
QPixmap SideBorder() {
    return LoadFrame("side");
}
QPixmap BottomBorder() {
    return LoadFrame("bottom");
}
QPixmap Close() {
    return LoadFrame("close");
}
QPixmap Minimise() {
    return LoadFrame("minimize");
}
QPixmap SmallIcon() {
    return LoadForScreen("small", ".ico");
}
QIcon WindowIcon() {
    return QIcon(Resource("app.ico"));
}
QPixmap AboutIcon() {
    return LoadForScreen("about", ".ico");
}
QPixmap AboutBitmap() {
    return LoadForScreen("about", ".bmp");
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
