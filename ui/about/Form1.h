#pragma once

#include <QDialog>

namespace quaverly {

// The About window.
class Form1 : public QDialog {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
};

// Loads the About window and shows it modally, with no owner; returns once it is closed.
void ShowAboutWindow();

} // namespace quaverly
