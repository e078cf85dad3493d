#include "frmDovoz.h"

#include "BoxPlacement.h"
#include "CommandButton.h"
#include "DirListBox.h"
#include "DragIt.h"
#include "DriveListBox.h"
#include "EventPump.h"
#include "ExactFileBox.h"
#include "ExactRuns.h"
#include "ExactTotalBox.h"
#include "FileListBox.h"
#include "FileReport.h"
#include "FolderListing.h"
#include "FolderTotals.h"
#include "Form1.h"
#include "FormsApplication.h"
#include "ImageControl.h"
#include "InputFile.h"
#include "Label.h"
#include "LocaleSeparators.h"
#include "Look.h"
#include "NameIsolation.h"
#include "PathNames.h"
#include "Pictures.h"
#include "ReadAhead.h"
#include "ShownText.h"
#include "SkinFrame.h"
#include "TextBox.h"
#include "Twips.h"
#include "WindowScaffold.h"
#include "clsMP3time.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <filesystem>
#include <optional>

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
    .stackingFrontToBack = {FramePart::SmallIcon, FramePart::Bottom, FramePart::Title,
                            FramePart::SideRight, FramePart::SideLeft, FramePart::Minimise,
                            FramePart::Close, FramePart::TitleRight, FramePart::TitleMiddle,
                            FramePart::TitleLeft},
};

const char* const kPattern = "*.mp3";

// The first dropped file or folder, with the bytes of its path as the file manager sent them:
// decoding the address to text would lose the bytes of a name that is not valid UTF-8.
std::optional<std::string> DroppedPath(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) {
        return std::nullopt;
    }
    const QUrl address = data->urls().front();
    if (!address.isLocalFile()) {
        return std::nullopt;
    }
    const QByteArray encoded = address.path(QUrl::FullyEncoded).toLatin1();
    return QByteArray::fromPercentEncoding(encoded).toStdString();
}

// One file's result in an exact total's run, handed from the worker to the box.
struct ExactStep {
    std::size_t index = 0;
    ExactFinding finding;
};

// A box shown, or shown again, in front with the keyboard: its Escape and Enter work at once, also
// where no window manager hands a new window the focus.
void ShowInFront(QWidget* box) {
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace

frmDovoz::frmDovoz(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmDovoz"));
    setWindowTitle(tr("Quaverly"));
    setWindowIcon(pictures::WindowIcon());
    SetUpWindow(this, kWindowWidth, kWindowHeight);

    createFrame();
    createLists();
    createResults();
    createButtons();
    createExactActions();
    setTabOrder();
    setAcceptDrops(true);
    Drive1_->setFocus();
    CentreOnScreen(this);
}

void frmDovoz::createFrame() {
    const SkinFrame frame = CreateSkinFrame(this, kFrameDesign, tr("Quaverly"));
    connect(frame.Label1, &Label::MouseDown, this, &frmDovoz::TitleStrip_MouseDown);
    connect(frame.TMiddle, &ImageControl::MouseDown, this, &frmDovoz::TitleStrip_MouseDown);
}

void frmDovoz::createLists() {
    Drive1_ = Place(new DriveListBox(this), "Drive1", kDrive1);
    Dir1_ = Place(new DirListBox(this), "Dir1", kDir1);
    File1_ = Place(new FileListBox(this), "File1", kFile1);
    File1_->setPattern(kPattern);

    // The lists start on the current folder; the folder label stays empty until it changes.
    std::error_code noCurrentFolder;
    const std::string current = NameOfPath(std::filesystem::current_path(noCurrentFolder));
    if (!Dir1_->setPath(current)) {
        Dir1_->setPath(QFile::encodeName(QDir::rootPath()).toStdString());
    }
    File1_->setPath(Dir1_->Path());
    Drive1_->setDriveOf(Dir1_->Path());

    connect(Drive1_, &DriveListBox::Change, this, &frmDovoz::Drive1_Change);
    connect(Dir1_, &DirListBox::Change, this, &frmDovoz::Dir1_Change);
    connect(Dir1_, &DirListBox::OpenRefused, this, &frmDovoz::tellCannotOpen);
    connect(File1_, &FileListBox::Click, this, &frmDovoz::File1_Click);

    lblDir_ = Place(new Label(QString(), this), "lblDir", kLblDir);
    lblDir_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblDir_->setForeColor(look::kLabelBlue);
}

void frmDovoz::createResults() {
    Text1_ = Place(new TextBox(this), "Text1", kText1);
    Text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1_->document()->setDocumentMargin(2);
    Text1_->setAcceptDrops(false); // a file dropped on the report opens, as anywhere on the window
    Text1_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Text1_, &QWidget::customContextMenuRequested, this, &frmDovoz::showReportMenu);

    Text2_ = Place(new QLineEdit(tr("Text2"), this), "Text2", kText2);

    lblTimeTotal_ = Place(new Label(tr("Time"), this), "lblTimeTotal", kLblTimeTotal);
    lblSize_ = Place(new Label(tr("Size"), this), "lblSize", kLblSize);
    for (Label* label : {lblTimeTotal_, lblSize_}) {
        label->setAutoSize(true);
        label->setCoalescing(true);
        label->setForeColor(Qt::black);
        label->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(label, &QWidget::customContextMenuRequested, this,
                [this, label](const QPoint& at) { showTotalsMenu(label, at); });
    }
}

void frmDovoz::createButtons() {
    Command1_ = Place(new CommandButton(tr("&About"), this), "Command1", kCommand1);
    cmdAddTimes_ = Place(new CommandButton(tr("&Totals"), this), "cmdAddTimes", kCmdAddTimes);
    look::PaintFaceInBackground(Command1_);
    look::PaintFaceInBackground(cmdAddTimes_);
    connect(Command1_, &QPushButton::clicked, this, &frmDovoz::Command1_Click);
    connect(cmdAddTimes_, &QPushButton::clicked, this, &frmDovoz::cmdAddTimes_Click);
}

void frmDovoz::createExactActions() {
    exactAnalysisAction_ = new QAction(tr("E&xact analysis"), this);
    exactAnalysisAction_->setObjectName(QStringLiteral("exactAnalysisAction"));
    exactAnalysisAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    exactAnalysisAction_->setShortcutVisibleInContextMenu(true);
    exactAnalysisAction_->setEnabled(false); // until a report is shown
    connect(exactAnalysisAction_, &QAction::triggered, this, &frmDovoz::analyseReportedFileExactly);

    exactTotalAction_ = new QAction(tr("E&xact total"), this);
    exactTotalAction_->setObjectName(QStringLiteral("exactTotalAction"));
    exactTotalAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    exactTotalAction_->setShortcutVisibleInContextMenu(true);
    connect(exactTotalAction_, &QAction::triggered, this, &frmDovoz::totalFolderExactly);

    // On the window, so that the shortcuts work wherever the focus is in it.
    addAction(exactAnalysisAction_);
    addAction(exactTotalAction_);
}

void frmDovoz::setTabOrder() {
    QWidget::setTabOrder(Drive1_, File1_);
    QWidget::setTabOrder(File1_, Text1_);
    QWidget::setTabOrder(Text1_, Text2_);
    QWidget::setTabOrder(Text2_, Command1_);
    QWidget::setTabOrder(Command1_, cmdAddTimes_);
    QWidget::setTabOrder(cmdAddTimes_, Dir1_);
}

frmDovoz::~frmDovoz() {
    stopExactRuns();
}

void frmDovoz::stopExactRuns() {
    if (!exactFileBox_.isNull()) {
        exactFileBox_->cancel();
    }
    if (!exactTotalBox_.isNull()) {
        exactTotalBox_->stopRequest()->store(true);
    }
}

void frmDovoz::OpenPath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The status only: a path is never opened to find out what it is, so a pipe cannot block.
    const fs::file_status status = fs::status(PathOfName(path), error);
    const bool opened = !error && ((fs::is_directory(status) && openFolder(path)) ||
                                   (fs::is_regular_file(status) && openListedFile(path)));
    if (!opened) {
        tellCannotOpen(ShownText(path));
    }
}

bool frmDovoz::openFolder(const std::string& folder) {
    if (!Dir1_->setPath(folder)) {
        return false;
    }
    Drive1_->setDriveOf(Dir1_->Path());
    return true;
}

bool frmDovoz::openListedFile(const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path path = PathOfName(file);
    const std::string name = NameOfPath(path.filename());
    const std::string folder = path.has_parent_path() ? NameOfPath(path.parent_path()) : ".";
    // Only a file the list shows can be selected; anything else leaves the window as it is.
    const auto listed = ListMatchingFiles(folder, kPattern);
    if (!listed || std::find(listed->begin(), listed->end(), name) == listed->end() ||
        !openFolder(folder)) {
        return false;
    }
    for (int i = 0; i < File1_->ListCount(); ++i) {
        if (File1_->List(i) == name) {
            File1_->selectEntry(i);
            return true;
        }
    }
    return false;
}

void frmDovoz::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedPath(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void frmDovoz::dropEvent(QDropEvent* event) {
    if (const std::optional<std::string> path = DroppedPath(event->mimeData())) {
        event->acceptProposedAction();
        OpenPath(*path);
    }
}

void frmDovoz::showReportMenu(const QPoint& at) {
    QMenu* menu = Text1_->createStandardContextMenu(at);
    menu->setObjectName(QStringLiteral("reportMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addAction(exactAnalysisAction_);
    popUpMenu(menu, Text1_->viewport()->mapToGlobal(at));
}

void frmDovoz::showTotalsMenu(QWidget* label, const QPoint& at) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("totalsMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(exactTotalAction_);
    popUpMenu(menu, label->mapToGlobal(at));
}

void frmDovoz::popUpMenu(QMenu* menu, const QPoint& at) {
    menu->setFont(font()); // a menu is a window of its own: it would take the desktop's font
    menu->popup(at);
}

void frmDovoz::analyseReportedFileExactly() {
    if (!exactFileBox_.isNull() && exactFileBox_->running()) {
        ShowInFront(exactFileBox_); // one run at a time: asked again, it shows the one going on
        return;
    }
    if (reportedFile_.empty()) {
        return;
    }
    auto* box = new ExactFileBox(reportedName_, reportedFile_, SystemSeparators(), this);
    box->setObjectName(QStringLiteral("exactAnalysisMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    exactFileBox_ = box;
    connect(box, &ExactFileBox::repaired, this,
            [this, path = reportedFile_] { refreshReportOf(path); });
    ShowInFront(box);
}

void frmDovoz::refreshReportOf(const std::string& path) {
    if (!unloaded_ && path == reportedFile_) {
        reportFile();
    }
}

void frmDovoz::totalFolderExactly() {
    if (!exactTotalBox_.isNull() && exactTotalBox_->running()) {
        ShowInFront(exactTotalBox_); // one run at a time: asked again, it shows the one going on
        return;
    }
    if (File1_->ListCount() == 0) {
        return;
    }
    std::vector<std::string> paths;
    QStringList names;
    for (int i = 0; i < File1_->ListCount(); ++i) {
        paths.push_back(JoinFolderEntry(File1_->Path(), File1_->List(i)));
        names << Isolated(ShownText(File1_->List(i)));
    }
    auto* box = new ExactTotalBox(Isolated(ShownText(File1_->Path())), names, paths,
                                  SystemSeparators(), this);
    box->setObjectName(QStringLiteral("exactTotalMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    exactTotalBox_ = box;
    connect(box, &ExactTotalBox::fileChosen, this, [this, box, paths](int index) {
        const std::string& path = paths[static_cast<std::size_t>(index)];
        if (!openListedFile(path)) {
            tellCannotOpen(ShownText(path));
            return;
        }
        // The chosen file's report shows: the box moves off it.
        MoveOff(box, QRect(Text1_->mapToGlobal(QPoint(0, 0)), Text1_->size()));
    });
    connect(box, &ExactTotalBox::fileRepaired, this,
            [this, paths](int index) { refreshReportOf(paths[static_cast<std::size_t>(index)]); });

    // The watcher goes with the box; the run itself stops at the box's stop request.
    auto* run = new QFutureWatcher<ExactStep>(box);
    connect(run, &QFutureWatcherBase::resultReadyAt, box, [box, run](int at) {
        const ExactStep step = run->resultAt(at);
        box->add(step.index, step.finding);
    });
    connect(run, &QFutureWatcherBase::finished, box, &ExactTotalBox::finish);
    run->setFuture(QtConcurrent::run(
        [paths = std::move(paths), stop = box->stopRequest()](QPromise<ExactStep>& promise) {
            AnalyseEachExactly(paths, *stop,
                               [&promise](std::size_t index, const ExactFinding& finding) {
                                   promise.addResult(ExactStep{index, finding});
                               });
        }));
    ShowInFront(box);
}

void frmDovoz::Drive1_Change() {
    if (!Dir1_->setPath(Drive1_->Drive())) {
        const QString drive = ShownText(Drive1_->Drive());
        Drive1_->setDriveOf(Dir1_->Path()); // keep the drive the folder list is on
        tellCannotOpen(drive);
    }
}

void frmDovoz::Dir1_Change() {
    if (!File1_->setPath(Dir1_->Path())) {
        tellCannotOpen(ShownText(Dir1_->Path()));
    }
    GetDirName();
}

void frmDovoz::GetDirName() {
    Text2_->setText(ShownText(Dir1_->Path()));
    // The folder's own name, after whichever separator the system put last.
    lblDir_->setCaption(ShownText(NameOfPath(PathOfName(Dir1_->Path()).filename())));
}

void frmDovoz::File1_Click() {
    ShowFileInfo();
}

void frmDovoz::ShowFileInfo() {
    if (File1_->ListIndex() < 0) {
        return;
    }
    reportedFile_ = JoinFolderEntry(File1_->Path(), File1_->FileName());
    reportedName_ = Isolated(ShownText(File1_->FileName()));
    exactAnalysisAction_->setEnabled(true);
    reportFile();
}

void frmDovoz::reportFile() {
    clsMP3time analyser;
    analyser.FileName(reportedFile_);
    if (!analyser.refresh()) {
        Text1_->setText(QString::fromUtf8(kDataNotAvailable.data(),
                                          static_cast<qsizetype>(kDataNotAvailable.size())));
        return;
    }
    Text1_->setText(QString::fromStdString(
        FileReportText(analyser, reportedName_.toStdString(), SystemSeparators())));
}

void frmDovoz::Command1_Click() {
    ShowAboutWindow(this);
}

void frmDovoz::cmdAddTimes_Click() {
    if (File1_->ListCount() == 0) {
        return;
    }
    cmdAddTimes_->setEnabled(false);
    const Separators separators = SystemSeparators();
    FolderTotals totals;
    clsMP3time analyser;
    const QPointer<frmDovoz> window(this);
    const int bound = File1_->ListCount() - 1;
    // The files ahead are opened and read in the background, so that a cold cache or a slow disk
    // answers several at once; the read-ahead ends with this function, however the run ends.
    const auto listedPaths = [this, bound] {
        std::vector<std::string> paths;
        for (int i = 0; i <= bound; ++i) {
            paths.push_back(JoinFolderEntry(File1_->Path(), File1_->List(i)));
        }
        return paths;
    };
    std::vector<std::string> ahead = listedPaths();
    ReadAhead readAhead;
    readAhead.follow(ahead);
    for (int i = 0; i <= bound; ++i) {
        // Path and entry are read afresh: the user may change folders between two files.
        // An entry past the end of a shrunken list joins to the folder itself, which the
        // analyser cannot open, so it adds nothing.
        const std::string path = JoinFolderEntry(File1_->Path(), File1_->List(i));
        if (path == ahead[static_cast<std::size_t>(i)]) {
            readAhead.reached(static_cast<std::size_t>(i));
        } else {
            ahead = listedPaths(); // the list changed: read ahead in the new one
            readAhead.follow(ahead, static_cast<std::size_t>(i));
        }
        analyser.FileName(path);
        InputFile file;
        if (std::optional<OpenedAhead> ahead = readAhead.take(static_cast<std::size_t>(i), path)) {
            file.adopt(std::move(*ahead));
        } else {
            static_cast<void>(file.open(path)); // a file that does not open adds nothing
        }
        analyser.refresh(file);
        totals.add(analyser);
        lblTimeTotal_->setCaption(QString::fromStdString(totals.TimeText(analyser, separators)));
        lblSize_->setCaption(QString::fromStdString(totals.SizeText(separators)));
        PumpEvents();
        if (window.isNull() || unloaded_) {
            return; // the window is gone: touch nothing of it
        }
    }
    cmdAddTimes_->setEnabled(true);
}

void frmDovoz::tellCannotOpen(const QString& what) {
    auto* message =
        new QMessageBox(QMessageBox::Warning, windowTitle(),
                        tr("%1 cannot be opened.").arg(Isolated(what)), QMessageBox::Ok, this);
    message->setObjectName(QStringLiteral("cannotOpenMessage"));
    message->setTextFormat(Qt::PlainText); // a name is never read as markup
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->setFont(font());
    message->setWindowModality(Qt::NonModal); // the lists stay usable while it shows
    message->show();
}

void frmDovoz::TitleStrip_MouseDown(int button, int /*shift*/, float /*x*/, float /*y*/) {
    if (button == kLeftButton) {
        DragForm(this);
    }
}

void frmDovoz::closeEvent(QCloseEvent* event) {
    unloaded_ = true;
    stopExactRuns(); // no file is read on after the window has gone
    UnloadAllWindows();
    event->accept();
}

} // namespace quaverly
