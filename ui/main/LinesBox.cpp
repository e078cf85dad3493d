#include "LinesBox.h"

#include "CommandButton.h"
#include "Look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quaverly {

LinesBox::LinesBox(const QString& title, const QString& lines, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    setFont(look::ControlFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, look::kBackground);
    setPalette(colours);
    setAutoFillBackground(true);

    lines_ = new QLabel(this);
    lines_->setObjectName(QStringLiteral("lines"));
    lines_->setTextFormat(Qt::PlainText); // a file name is never read as markup
    lines_->setText(lines);
    lines_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* ok = new CommandButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    look::PaintFaceInBackground(ok);
    ok->setMinimumWidth(73); // the width of the main window's buttons
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(lines_);
    layout->addLayout(buttons);
    ok->setFocus();
}

QString LinesBox::text() const {
    return lines_->text();
}

void LinesBox::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(look::kEdgeBlue);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace quaverly
