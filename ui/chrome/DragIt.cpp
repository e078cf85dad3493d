#include "DragIt.h"

#include <QWidget>
#include <QWindow>

namespace quaverly {

void DragForm(QWidget* form) {
    QWindow* window = form->window()->windowHandle();
    if (window == nullptr) {
        return;
    }
    window->startSystemMove(); // refused where the window system cannot move windows
}

} // namespace quaverly
