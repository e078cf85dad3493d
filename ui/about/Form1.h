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

    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    Label* lblDisclaimer = nullptr;
    Label* lblDescription = nullptr;
    Label* lblTitle = nullptr;
    Label* lblVersion = nullptr;
};

// Loads the About window and shows it modally, with no owner; returns once it is closed.
void ShowAboutWindow();

} // namespace quaverly
