#include "DragIt.h"

#include <QWidget>
#include <QWindow>
#include <utility>

namespace quaverly {
namespace {

SystemMoveHandler& Handler() {
    static SystemMoveHandler handler;
    return handler;
}

} // namespace

void DragForm(QWidget* form) {
    QWindow* window = form->window()->windowHandle();
    if (window == nullptr) {
        return;
    }
    if (Handler()) {
        Handler()(window);
        return;
    }
    window->startSystemMove(); // refused where the window system cannot move windows
}

void SetSystemMoveHandler(SystemMoveHandler handler) {
    Handler() = std::move(handler);
}

} // namespace quaverly
