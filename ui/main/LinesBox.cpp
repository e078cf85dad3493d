#include "LinesBox.h"

#include "CommandButton.h"
#include "Look.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quaverly {

LinesBox::LinesBox(const QString& title, const QString& name, const QString& lines, QWidget* parent)
    : FramedBox(title, parent), name_(name) {
    lines_ = new QLabel(this);
    lines_->setObjectName(QStringLiteral("lines"));
    lines_->setTextFormat(Qt::PlainText);
    lines_->setText(lines);
    lines_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Each line on a line of its own, unless one is wider than the screen allows: then the
    // lines wrap at the screen's width rather than take the box past it.
    if (QFontMetrics(font()).boundingRect(QRect(), Qt::AlignLeft, lines).width() > widestLine()) {
        lines_->setWordWrap(true);
        lines_->setFixedWidth(widestLine());
    }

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
    layout->addWidget(nameLine(name));
    layout->addSpacing(fontMetrics().height());
    layout->addWidget(lines_);
    layout->addLayout(buttons);
    ok->setFocus();
}

QString LinesBox::text() const {
    return name_ + QStringLiteral("\n\n") + lines_->text();
}

} // namespace quaverly
