/*
 * DragForm adds the native handle of the form's top-level window to one function-static list;
 * without a handle, nothing is recorded.
 */
#include "RecordedDrags.h"

#include "DragIt.h"

#include <QWidget>
#include <QWindow>

namespace quaverly {

namespace testing {

std::vector<QWindow*>& RecordedDrags() {
    static std::vector<QWindow*> drags;
    return drags;
}

} // namespace testing

void DragForm(QWidget* form) {
    if (QWindow* window = form->window()->windowHandle(); window != nullptr) {
        testing::RecordedDrags().push_back(window);
    }
}

} // namespace quaverly
