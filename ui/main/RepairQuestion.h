#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace quaverly {

// Asks once, in the window's style, whether to repair what `question` names: Yes runs `yes`,
// anything else nothing. It does not wait, but holds the input of `parent`'s windows while it
// shows; it goes with `parent`.
void AskToRepair(QWidget* parent, const QString& question, const std::function<void()>& yes);

} // namespace quaverly
