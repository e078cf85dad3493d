#include "FramedBox.h"

#include "Look.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace quaverly {
namespace {

// The layout's margins on both sides and the border, with room to spare.
constexpr int kSideRoom = 48;

} // namespace

FramedBox::FramedBox(const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    setFont(look::ControlFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, look::kBackground);
    setPalette(colours);
    setAutoFillBackground(true);
    setMaximumWidth(widestLine() + kSideRoom);
}

void FramedBox::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(look::kEdgeBlue);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

int FramedBox::widestLine() const {
    const QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
    const QScreen* screen =
        owner->screen() != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const int available = screen != nullptr ? screen->availableGeometry().width() : 640;
    return std::max(available - kSideRoom, 1);
}

QLabel* FramedBox::nameLine(const QString& name) {
    auto* line = new QLabel(this);
    line->setObjectName(QStringLiteral("name"));
    line->setTextFormat(Qt::PlainText); // a name is never read as markup
    line->setText(QFontMetrics(font()).elidedText(name, Qt::ElideMiddle, widestLine()));
    line->setToolTip(name);
    return line;
}

} // namespace quaverly
