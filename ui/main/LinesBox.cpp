#include "LinesBox.h"

#include "CommandButton.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace quaverly {

LinesBox::LinesBox(const QString& title, const QString& name, const QString& lines, QWidget* parent)
    : FramedBox(title, parent), name_(name) {
    lines_ = new QLabel(this);
    lines_->setObjectName(QStringLiteral("lines"));
    lines_->setTextFormat(Qt::PlainText);
    lines_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setLines(lines);

    ok_ = layOut(name, {lines_}, tr("OK"), QStringLiteral("okButton"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void LinesBox::setLines(const QString& lines) {
    lines_->setText(lines);
    // Each line on a line of its own, unless one is wider than the screen allows: then the
    // lines wrap at the screen's width rather than take the box past it.
    const bool wraps =
        QFontMetrics(font()).boundingRect(QRect(), Qt::AlignLeft, lines).width() > widestLine();
    lines_->setWordWrap(wraps);
    if (wraps) {
        lines_->setFixedWidth(widestLine());
    } else {
        lines_->setMinimumWidth(0);
        lines_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void LinesBox::addBelowLines(QWidget* widget) {
    auto* rows = static_cast<QVBoxLayout*>(layout());
    rows->insertWidget(rows->indexOf(lines_) + 1, widget);
}

QString LinesBox::text() const {
    return name_ + QStringLiteral("\n\n") + lines_->text();
}

} // namespace quaverly
