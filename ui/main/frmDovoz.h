#pragma once

#include <QWidget>

class QPushButton;
class QLineEdit;

namespace quaverly {

class DirListBox;
class DriveListBox;
class FileListBox;
class Label;
class TextBox;

// The main window: drive, folder and file lists, the report of the selected file and the
// totals of the listed files.
class frmDovoz : public QWidget {
    Q_OBJECT
public:
    explicit frmDovoz(QWidget* parent = nullptr);

    // Shows the last name of the folder list's path above the file list.
    void GetDirName();

protected:
    // The window's Unload: every open window goes with it.
    void closeEvent(QCloseEvent* event) override;

private:
    void createFrame();
    void createLists();
    void createResults();
    void createButtons();
    void setTabOrder();

    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void Command1_Click();
    void cmdAddTimes_Click();
    void ShowFileInfo();
    void tellCannotOpen(const QString& what);
    void TitleStrip_MouseDown(int button, int shift, float x, float y);

    DriveListBox* Drive1 = nullptr;
    DirListBox* Dir1 = nullptr;
    FileListBox* File1 = nullptr;
    Label* lblDir = nullptr;
    TextBox* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    Label* lblTimeTotal = nullptr;
    Label* lblSize = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdAddTimes = nullptr;
    bool unloaded_ = false;
};

} // namespace quaverly
