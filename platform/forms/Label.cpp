/*
 * Shows a caption at once or, when coalescing, no sooner than 16 ms after the last one shown.
 * setCaption stores the text first and showCaption reads it when it runs, so a delayed showing
 * draws the newest caption.
 */
#include "Label.h"

#include "ImageControl.h"
#include "Twips.h"

#include <QMouseEvent>
#include <QTimer>

namespace quaverly {
namespace {

constexpr qint64 kDisplayFrameMs = 16;

} // namespace

Label::Label(const QString& caption, QWidget* parent)
    : QLabel(caption, parent), caption_(caption) {}

void Label::setAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    if (autoSize_) {
        adjustSize();
    }
}

void Label::setForeColor(const QColor& colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
}

void Label::setCaption(const QString& caption) {
    caption_ = caption;
    if (!coalescing_) {
        showCaption();
        return;
    }
    if (showPending_) {
        return; // the frame's timer shows the latest caption
    }
    // A timer never started counts as a full frame, so the first caption shows at once. One set 5
    // ms after the last showing waits 11 ms.
    const qint64 shownAgo = sinceShown_.isValid() ? sinceShown_.elapsed() : kDisplayFrameMs;
    if (shownAgo >= kDisplayFrameMs) {
        showCaption();
        return;
    }
    showPending_ = true;
    // With the label as context, Qt drops the call if the label is destroyed first.
    QTimer::singleShot(kDisplayFrameMs - shownAgo, this, [this] {
        showPending_ = false;
        showCaption();
    });
}

void Label::showCaption() {
    setText(caption_);
    if (autoSize_) {
        adjustSize();
    }
    sinceShown_.start();
}

void Label::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position() * kTwipsPerPixel;
    emit MouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
}

} // namespace quaverly
