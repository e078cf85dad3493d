/*
 * Shows a caption, refitting the widget to each new text while auto-size is on, and reports mouse
 * presses in twips.
 */
#include "Label.h"

#include "ImageControl.h"
#include "Twips.h"

#include <QMouseEvent>

namespace quaverly {

Label::Label(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void Label::setAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    if (autoSize_) {
        adjustSize();
    }
}

void Label::setCaption(const QString& caption) {
    setText(caption);
    if (autoSize_) {
        adjustSize();
    }
}

void Label::mousePressEvent(QMouseEvent* event) {
    // Position within the label: a press at pixel (10, 4) is raised as (150, 60).
    const QPointF at = event->position() * kTwipsPerPixel;
    emit MouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
}

} // namespace quaverly
