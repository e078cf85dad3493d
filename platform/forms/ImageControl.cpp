/*
 * Draws a pixmap in a widget placed in twips and reports presses in twips too. The setters store
 * their floats unrounded and hand over to applyGeometry, which alone rounds to pixels, so the
 * getters return what was set and rounding never builds up. A click is put together from a press
 * and a release through pressed_.
 */
#include "ImageControl.h"

#include "Twips.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace quaverly {
namespace {

// Rounds to the nearest on both sides of zero: 580 twips give 39, and -8 give -1, where
// TwipsToPixels would give 0.
int NearestPixel(float twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

} // namespace

int ButtonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return kLeftButton;
    case Qt::RightButton:
        return kRightButton;
    case Qt::MiddleButton:
        return kMiddleButton;
    // Other buttons still raise MouseDown, with code 0.
    default:
        return 0;
    }
}

int ShiftCode(Qt::KeyboardModifiers modifiers) {
    // The bits add up: Shift with Alt gives 5.
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {}

void ImageControl::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
    if (!stretch_) {
        // A picture drawn for a high-density screen has more pixels than it covers on it.
        const QSize covers = picture.deviceIndependentSize().toSize();
        // A picture 200 pixels wide at a pixel ratio of 2 covers 100, so the width becomes 1500
        // twips.
        width_ = static_cast<float>(PixelsToTwips(covers.width()));
        height_ = static_cast<float>(PixelsToTwips(covers.height()));
        applyGeometry();
    }
}

void ImageControl::setStretch(bool stretch) {
    // The size stays as it is; turning stretch off takes the natural size only at the next
    // setPicture.
    stretch_ = stretch;
    update();
}

void ImageControl::setLeft(float twips) {
    left_ = twips;
    applyGeometry();
}

void ImageControl::setTop(float twips) {
    top_ = twips;
    applyGeometry();
}

void ImageControl::setWidth(float twips) {
    width_ = twips;
    applyGeometry();
}

void ImageControl::setHeight(float twips) {
    height_ = twips;
    applyGeometry();
}

void ImageControl::setPlace(float left, float top, float width, float height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    // One geometry change for all four values, so no half-moved state is laid out.
    applyGeometry();
}

void ImageControl::applyGeometry() {
    setGeometry(NearestPixel(left_), NearestPixel(top_), NearestPixel(width_),
                NearestPixel(height_));
}

void ImageControl::paintEvent(QPaintEvent* /*event*/) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    // Without smoothing, each pixel of the screen takes the colour of the picture's pixel it
    // falls on.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Without stretch the picture keeps its natural size from the top left corner, even if the
    // widget was given another size.
    const QRectF covered =
        stretch_ ? QRectF(rect()) : QRectF(QPointF(0, 0), picture_.deviceIndependentSize());
    painter.drawPixmap(covered, picture_, QRectF(picture_.rect()));
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    const QPointF at = event->position() * kTwipsPerPixel;
    emit MouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs the left button pressed and let go inside; releasing another button in between
    // clears pressed_ and cancels it.
    const bool clicked = pressed_ && event->button() == Qt::LeftButton &&
                         rect().contains(event->position().toPoint());
    pressed_ = false;
    if (clicked) {
        emit Click();
    }
}

} // namespace quaverly
