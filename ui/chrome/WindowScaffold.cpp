/*
 * Gives a window its fixed size, font and background, and centres it on its screen.
 */
#include "WindowScaffold.h"

#include "Look.h"
#include "Twips.h"

#include <QPalette>
#include <QScreen>

namespace quaverly {

void SetUpWindow(QWidget* window, int widthTwips, int heightTwips) {
    window->setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
    window->setFont(look::ControlFont());
    QPalette colours = window->palette();
    colours.setColor(QPalette::Window, look::kBackground);
    window->setPalette(colours);
    window->setAutoFillBackground(true);
}

void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        // The difference of the two centres is the window's new top left corner, so the window
        // needs its final size before this call.
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
}

} // namespace quaverly
