#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;

namespace quaverly {

class Label;

// The About window: the application's title and version, a freeware note, a legal warning and
// the maker's web pages. It cannot be moved or minimised; Escape does not close it.
class Form1 : public QDialog {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createButtons();
    void createPictures();
    void createTexts();
    void Form_Load();

    QPushButton* Command1_ = nullptr;
    QPushButton* Command2_ = nullptr;
    QPushButton* Command3_ = nullptr;
    QGroupBox* Frame1_ = nullptr;
    QGroupBox* Frame2_ = nullptr;
    Label* lblDisclaimer_ = nullptr;
    Label* lblDescription_ = nullptr;
    Label* lblTitle_ = nullptr;
    Label* lblVersion_ = nullptr;
};

// Loads the About window and shows it modally over its owner, which the window system then keeps
// it above (a Wayland compositor places it only by its owner); returns once it is closed.
void ShowAboutWindow(QWidget* owner);

} // namespace quaverly
