#include "DragIt.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace quaverly {
namespace {

// Moves a window by as much as the pointer has moved since the press, until the left button is
// let go. It watches the whole application, since the press went to a control of the window.
class PointerFollower : public QObject {
public:
    PointerFollower(QWidget* window, const QPoint& pressedAt)
        : QObject(window), window_(window), windowAt_(window->pos()), pressedAt_(pressedAt) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A mouse event reaches the window system's window and then the control: take it once.
        if (!watched->isWidgetType()) {
            return false;
        }
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (move->buttons().testFlag(Qt::LeftButton)) {
                window_->move(windowAt_ + move->globalPosition().toPoint() - pressedAt_);
                return true;
            }
            end(); // the release went elsewhere
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            end();
        }
        return false;
    }

private:
    void end() {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QWidget* window_;
    QPoint windowAt_;
    QPoint pressedAt_;
};

} // namespace

void DragForm(QWidget* form) {
    QWidget* window = form->window();
    QWindow* handle = window->windowHandle();
    if (handle == nullptr || handle->startSystemMove()) {
        return;
    }
    new PointerFollower(window, QCursor::pos());
}

} // namespace quaverly
