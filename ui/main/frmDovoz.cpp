#include "frmDovoz.h"

#include "CommandButton.h"
#include "DirListBox.h"
#include "DragIt.h"
#include "DriveListBox.h"
#include "EventPump.h"
#include "FileListBox.h"
#include "FileReport.h"
#include "FolderListing.h"
#include "FolderTotals.h"
#include "Form1.h"
#include "FormsApplication.h"
#include "ImageControl.h"
#include "Label.h"
#include "LocaleSeparators.h"
#include "Look.h"
#include "Pictures.h"
#include "ShownName.h"
#include "SkinFrame.h"
#include "TextBox.h"
#include "Twips.h"
#include "clsMP3time.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <filesystem>

namespace quaverly {
namespace {

// The design, in twips.
constexpr int kWindowWidth = 7935;
constexpr int kWindowHeight = 5880;
constexpr QRect kDrive1 = TwipsRect(240, 840, 2655, 315);
constexpr QRect kDir1 = TwipsRect(240, 1200, 2655, 3240);
constexpr QRect kFile1 = TwipsRect(3000, 840, 4695, 2040);
constexpr QRect kLblDir = TwipsRect(3000, 580, 4695, 195);
constexpr QRect kText1 = TwipsRect(3000, 3000, 4695, 2655);
constexpr QRect kText2 = TwipsRect(600, 6120, 6375, 285); // below the bottom edge: never seen
constexpr QRect kLblTimeTotal = TwipsRect(360, 4560, 345, 195);
constexpr QRect kLblSize = TwipsRect(360, 4920, 300, 195);
constexpr QRect kCommand1 = TwipsRect(240, 5280, 1095, 375);
constexpr QRect kCmdAddTimes = TwipsRect(1800, 5280, 1095, 375);

// The frame pictures at load; the first Resize lays them out for the window's size.
const FrameDesign kFrameDesign{
    .titleLeft = {0, 0, 90, 465},
    .titleMiddle = {90, 0, 7725, 465},
    .titleRight = {7800, 0, 90, 465},
    .sideLeft = {0, 480, 90, 5235},
    .sideRight = {7800, 480, 90, 5385},
    .bottom = {0, 5760, 7695, 90},
    .close = {7515, 75, 300, 300},
    .minimise = {7200, 75, 300, 300},
    .smallIcon = {140, 100, 240, 240},
    .title = {3300, 120, 1335, 255},
    .hasMinimise = true,
    .smallIconName = "Image1",
    .stackingFrontToBack = {"Image1", "imgBottom", "Label1", "imgRight", "imgLeft", "Norm_Min",
                            "Normal_X", "TRight", "TMiddle", "TLeft"},
};

const char* const kPattern = "*.mp3";
const char* const kFolderSeparator = "/";

template <typename Control> Control* Place(Control* control, const char* name, const QRect& at) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(at);
    return control;
}

QString Shown(const std::string& nativeName) {
    return QString::fromStdString(ShownName(nativeName));
}

} // namespace

frmDovoz::frmDovoz(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmDovoz"));
    setWindowTitle(tr("Quaverly"));
    setWindowIcon(pictures::WindowIcon());
    setFixedSize(TwipsToPixels(kWindowWidth), TwipsToPixels(kWindowHeight));
    setFont(look::ControlFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, look::kBackground);
    setPalette(colours);
    setAutoFillBackground(true);

    createFrame();
    createLists();
    createResults();
    createButtons();
    setTabOrder();
    Drive1->setFocus();
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void frmDovoz::createFrame() {
    const SkinFrame frame = CreateSkinFrame(this, kFrameDesign, tr("Quaverly"));
    connect(frame.Label1, &Label::MouseDown, this, &frmDovoz::TitleStrip_MouseDown);
    connect(frame.TMiddle, &ImageControl::MouseDown, this, &frmDovoz::TitleStrip_MouseDown);
}

void frmDovoz::createLists() {
    Drive1 = Place(new DriveListBox(this), "Drive1", kDrive1);
    Dir1 = Place(new DirListBox(this), "Dir1", kDir1);
    File1 = Place(new FileListBox(this), "File1", kFile1);
    File1->setPattern(kPattern);

    // The lists start on the current folder; the folder label stays empty until it changes.
    std::error_code noCurrentFolder;
    const std::string current = std::filesystem::current_path(noCurrentFolder).native();
    if (!Dir1->setPath(current)) {
        Dir1->setPath(QFile::encodeName(QDir::rootPath()).toStdString());
    }
    File1->setPath(Dir1->Path());
    Drive1->setDriveOf(Dir1->Path());

    connect(Drive1, &DriveListBox::Change, this, &frmDovoz::Drive1_Change);
    connect(Dir1, &DirListBox::Change, this, &frmDovoz::Dir1_Change);
    connect(Dir1, &DirListBox::OpenRefused, this, &frmDovoz::tellCannotOpen);
    connect(File1, &FileListBox::Click, this, &frmDovoz::File1_Click);

    lblDir = Place(new Label(QString(), this), "lblDir", kLblDir);
    lblDir->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette blue = lblDir->palette();
    blue.setColor(QPalette::WindowText, look::kLabelBlue);
    lblDir->setPalette(blue);
}

void frmDovoz::createResults() {
    Text1 = Place(new TextBox(this), "Text1", kText1);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->document()->setDocumentMargin(2);

    Text2 = Place(new QLineEdit(tr("Text2"), this), "Text2", kText2);

    lblTimeTotal = Place(new Label(tr("Time"), this), "lblTimeTotal", kLblTimeTotal);
    lblSize = Place(new Label(tr("Size"), this), "lblSize", kLblSize);
    for (Label* label : {lblTimeTotal, lblSize}) {
        label->setAutoSize(true);
        label->setCoalescing(true);
        QPalette black = label->palette();
        black.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(black);
    }
}

void frmDovoz::createButtons() {
    Command1 = Place(new CommandButton(tr("&About"), this), "Command1", kCommand1);
    cmdAddTimes = Place(new CommandButton(tr("&Totals"), this), "cmdAddTimes", kCmdAddTimes);
    look::PaintFaceInBackground(Command1);
    look::PaintFaceInBackground(cmdAddTimes);
    connect(Command1, &QPushButton::clicked, this, &frmDovoz::Command1_Click);
    connect(cmdAddTimes, &QPushButton::clicked, this, &frmDovoz::cmdAddTimes_Click);
}

void frmDovoz::setTabOrder() {
    QWidget::setTabOrder(Drive1, File1);
    QWidget::setTabOrder(File1, Text1);
    QWidget::setTabOrder(Text1, Text2);
    QWidget::setTabOrder(Text2, Command1);
    QWidget::setTabOrder(Command1, cmdAddTimes);
    QWidget::setTabOrder(cmdAddTimes, Dir1);
}

void frmDovoz::Drive1_Change() {
    if (!Dir1->setPath(Drive1->Drive())) {
        const QString drive = Shown(Drive1->Drive());
        Drive1->setDriveOf(Dir1->Path()); // keep the drive the folder list is on
        tellCannotOpen(drive);
    }
}

void frmDovoz::Dir1_Change() {
    if (!File1->setPath(Dir1->Path())) {
        tellCannotOpen(Shown(Dir1->Path()));
    }
    GetDirName();
}

void frmDovoz::GetDirName() {
    Text2->setText(Shown(Dir1->Path()));
    const QString path = Text2->text();
    const qsizetype lastSeparator = path.lastIndexOf(QLatin1String(kFolderSeparator));
    lblDir->setCaption(path.mid(lastSeparator + 1));
}

void frmDovoz::File1_Click() {
    ShowFileInfo();
}

void frmDovoz::ShowFileInfo() {
    if (File1->ListIndex() < 0) {
        return;
    }
    clsMP3time analyser;
    analyser.FileName(JoinFolderEntry(File1->Path(), File1->List(File1->ListIndex())));
    if (!analyser.refresh()) {
        Text1->setText(QString::fromUtf8(kDataNotAvailable.data(),
                                         static_cast<qsizetype>(kDataNotAvailable.size())));
        return;
    }
    const std::string listedName = ShownName(File1->FileName());
    Text1->setText(
        QString::fromStdString(FileReportText(analyser, listedName, SystemSeparators())));
}

void frmDovoz::Command1_Click() {
    ShowAboutWindow();
}

void frmDovoz::cmdAddTimes_Click() {
    if (File1->ListCount() == 0) {
        return;
    }
    cmdAddTimes->setEnabled(false);
    const Separators separators = SystemSeparators();
    FolderTotals totals;
    clsMP3time analyser;
    const QPointer<frmDovoz> window(this);
    const int bound = File1->ListCount() - 1;
    for (int i = 0; i <= bound; ++i) {
        // Path and entry are read afresh: the user may change folders between two files.
        // An entry past the end of a shrunken list joins to the folder itself, which the
        // analyser cannot open, so it adds nothing.
        analyser.FileName(JoinFolderEntry(File1->Path(), File1->List(i)));
        analyser.refresh();
        totals.add(analyser);
        lblTimeTotal->setCaption(QString::fromStdString(totals.TimeText(analyser, separators)));
        lblSize->setCaption(QString::fromStdString(totals.SizeText(separators)));
        PumpEvents();
        if (window.isNull() || unloaded_) {
            return; // the window is gone: touch nothing of it
        }
    }
    cmdAddTimes->setEnabled(true);
}

void frmDovoz::tellCannotOpen(const QString& what) {
    auto* message = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                    tr("%1 cannot be opened.").arg(what), QMessageBox::Ok, this);
    message->setObjectName(QStringLiteral("cannotOpenMessage"));
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->open();
}

void frmDovoz::TitleStrip_MouseDown(int button, int /*shift*/, float /*x*/, float /*y*/) {
    if (button == kLeftButton) {
        DragForm(this);
    }
}

void frmDovoz::closeEvent(QCloseEvent* event) {
    unloaded_ = true;
    UnloadAllWindows();
    event->accept();
}

} // namespace quaverly
