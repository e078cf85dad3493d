#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace quaverly {

// What both windows set before their children exist, so that the children inherit it: the
// design's fixed size (in twips), the controls' font and the light blue behind everything.
void SetUpWindow(QWidget* window, int widthTwips, int heightTwips);

// Puts the window in the middle of its screen's free area; a window without a screen stays put.
void CentreOnScreen(QWidget* window);

// A child with the object name the tests find it by, at its place in the design.
template <typename Control> Control* Place(Control* control, const char* name, const QRect& at) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(at);
    return control;
}

} // namespace quaverly
