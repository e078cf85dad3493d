#pragma once

#include <QPushButton>

namespace quaverly {

// A command button as on the platform the windows come from: Enter presses the focused button,
// as Space does, whether or not the window has a default button.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace quaverly
