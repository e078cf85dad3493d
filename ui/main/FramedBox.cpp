/*
 * Gives the boxes their shared frame, width limit and button row. A derived box makes its widgets
 * first and passes them to layOut() once, which builds the layout and the first button;
 * addButton() can then put more buttons into the same row. widestLine() is the limit for names and
 * for the box itself.
 */
#include "FramedBox.h"

#include "CommandButton.h"
#include "Look.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace quaverly {
namespace {

// The layout's margins on both sides and the border, with room to spare.
constexpr int kSideRoom = 48;
// The size of the main window's buttons: the boxes' are as wide at least, and as high.
constexpr int kButtonWidth = 73;
constexpr int kButtonHeight = 25;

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
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so without
    // the adjustment the right and bottom edges would fall outside the box.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Asks the parent's screen first, then the primary one. A screen 1920 wide gives 1872, no screen
// at all gives 592, and the result is never below 1.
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

CommandButton* FramedBox::addButton(const QString& text, const QString& name) {
    auto* button = new CommandButton(text, this);
    button->setObjectName(name);
    look::PaintFaceInBackground(button);
    button->setMinimumWidth(kButtonWidth);
    button->setFixedHeight(kButtonHeight);
    if (buttons_ == nullptr) {
        buttons_ = new QHBoxLayout;
        buttons_->addStretch();
    }
    // Index 0 is the stretch, so Cancel followed by Repair gives stretch, Repair, Cancel.
    buttons_->insertWidget(1, button); // right of the stretch, left of the others
    return button;
}

CommandButton* FramedBox::layOut(const QString& name, std::initializer_list<QWidget*> shown,
                                 const QString& buttonText, const QString& buttonName) {
    // Comes first because it creates buttons_, which is added to the layout below.
    CommandButton* button = addButton(buttonText, buttonName);
    auto* layout = new QVBoxLayout(this);
    // Keeps the box at the size its contents ask for, so it grows when a hidden widget is shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(nameLine(name));
    layout->addSpacing(fontMetrics().height());
    for (QWidget* widget : shown) {
        layout->addWidget(widget);
    }
    layout->addLayout(buttons_);
    button->setFocus();
    return button;
}

} // namespace quaverly
