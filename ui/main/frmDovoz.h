#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

class QAction;
class QMenu;
class QPushButton;
class QLineEdit;

namespace quaverly {

class ExactFileBox;
class ExactTotalBox;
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

    ~frmDovoz() override;

    // Shows the last name of the folder list's path above the file list.
    void GetDirName();

    // A folder opens in the lists as if the user had browsed to it; a file opens its folder
    // and is selected and reported, as a click on it does. Anything else changes nothing and
    // is named in a message that does not wait for an answer. Any bytes make a path.
    void OpenPath(const std::string& path);

protected:
    // The window's Unload: every open window goes with it.
    void closeEvent(QCloseEvent* event) override;
    // A file or folder dropped anywhere on the window opens as OpenPath does.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createFrame();
    void createLists();
    void createResults();
    void createButtons();
    void createExactActions();
    void setTabOrder();

    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void Command1_Click();
    void cmdAddTimes_Click();
    void ShowFileInfo();
    void reportFile();
    void tellCannotOpen(const QString& what);
    void TitleStrip_MouseDown(int button, int shift, float x, float y);

    bool openFolder(const std::string& folder);
    bool openListedFile(const std::string& file);
    void showReportMenu(const QPoint& at);
    void showTotalsMenu(QWidget* label, const QPoint& at);
    void analyseReportedFileExactly();
    void totalFolderExactly();
    // A file a repair rewrote: its report is shown afresh if it is the one shown.
    void refreshReportOf(const std::string& path);
    void stopExactRuns();
    void popUpMenu(QMenu* menu, const QPoint& at);

    DriveListBox* Drive1_ = nullptr;
    DirListBox* Dir1_ = nullptr;
    FileListBox* File1_ = nullptr;
    Label* lblDir_ = nullptr;
    TextBox* Text1_ = nullptr;
    QLineEdit* Text2_ = nullptr;
    Label* lblTimeTotal_ = nullptr;
    Label* lblSize_ = nullptr;
    QPushButton* Command1_ = nullptr;
    QPushButton* cmdAddTimes_ = nullptr;
    bool unloaded_ = false;

    // The exact analysis, on request: of the file whose report is shown, and of every listed
    // file. Each runs on a worker thread, and its box shows at once and follows its run; one of
    // each at a time. Closing the window stops both. Either box offers the repair of what it
    // found; a file it rewrote is reported again.
    QAction* exactAnalysisAction_ = nullptr;
    QAction* exactTotalAction_ = nullptr;
    std::string reportedFile_; // the native path of the file whose report is shown
    QString reportedName_;
    QPointer<ExactFileBox> exactFileBox_;
    QPointer<ExactTotalBox> exactTotalBox_;
};

} // namespace quaverly
