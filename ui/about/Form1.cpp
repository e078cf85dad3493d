/*
 * Builds the About window from a fixed design in twips and runs it as a modal dialog. The
 * constructor sets up the window and its drawn frame, creates texts, pictures and buttons, and
 * then fills in the title and version from the application's identity. Small helpers create each
 * kind of control, so that fonts, wrapping and button faces are set in one place. Two buttons open
 * web pages and leave the dialog open; the third closes it, which ends the modal loop in
 * ShowAboutWindow.
 */
#include "Form1.h"

#include "CommandButton.h"
#include "FormsApplication.h"
#include "Label.h"
#include "Look.h"
#include "Pictures.h"
#include "ShexIt.h"
#include "SkinFrame.h"
#include "Twips.h"
#include "WebAddresses.h"
#include "WindowScaffold.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace quaverly {
namespace {

// The design, in twips.
constexpr int kWindowWidth = 5985;
constexpr int kWindowHeight = 4665;
constexpr QRect kCommand3 = TwipsRect(4440, 4080, 1245, 345);
constexpr QRect kCommand2 = TwipsRect(4440, 3120, 1245, 345);
constexpr QRect kCommand1 = TwipsRect(1760, 2640, 2535, 345);
constexpr QRect kPicIcon = TwipsRect(240, 720, 1065, 2205);
constexpr QRect kFrame1 = TwipsRect(240, 3000, 4095, 1455);
// Measured from the frame's corner, because the label is the frame's child: in the window it
// starts at 240 + 120 = 360 across and 3000 + 120 = 3120 down.
constexpr QRect kLblDisclaimer = TwipsRect(120, 120, 3870, 1185); // inside Frame1
constexpr QRect kFrame2 = TwipsRect(1800, 1440, 3975, 1095);
constexpr QRect kLblDescription = TwipsRect(120, 120, 3795, 810); // inside Frame2
constexpr QRect kImage1 = TwipsRect(4800, 620, 720, 720);
constexpr QRect kLblTitle = TwipsRect(1800, 720, 0, 240); // width fitted to the text
constexpr QRect kLblVersion = TwipsRect(1800, 1080, 0, 240);

// The stacking order matters because parts overlap. The close button spans 5475 to 5775 across,
// inside the middle title piece, which spans 120 to 5925; that piece comes last so that it does
// not cover the button, the icon or the title. Designated initialisers must keep the order in
// which FrameDesign declares its members.
const FrameDesign kFrameDesign{
    .titleLeft = {0, 0, 90, 465},
    .titleMiddle = {120, 0, 5805, 465},
    .titleRight = {5880, 0, 90, 465},
    .sideLeft = {0, 480, 90, 4155},
    .sideRight = {5880, 480, 90, 4035},
    .bottom = {120, 4560, 5895, 90},
    .close = {5475, 75, 300, 300},
    .minimise = {},
    .smallIcon = {140, 100, 240, 240},
    .title = {1920, 120, 1335, 255},
    .hasMinimise = false,
    .smallIconName = "Image2",
    .stackingFrontToBack = {FramePart::SmallIcon, FramePart::Close, FramePart::Title,
                            FramePart::TitleLeft, FramePart::TitleRight, FramePart::SideLeft,
                            FramePart::SideRight, FramePart::Bottom, FramePart::TitleMiddle},
};

QPushButton* CreateButton(QWidget* window, const QString& caption, const char* name,
                          const QRect& at) {
    // No default and no cancel button: Enter presses only the focused button, and Escape
    // does nothing.
    auto* button = Place(new CommandButton(caption, window), name, at);
    look::PaintFaceInBackground(button);
    return button;
}

// Starts without text; Form_Load sets the caption, and auto-sizing replaces the design's zero
// width.
Label* CreateBlueTitle(QWidget* window, const char* name, const QRect& at) {
    auto* label = Place(new Label(QString(), window), name, at);
    label->setFont(look::TitleFont());
    label->setForeColor(look::kLabelBlue);
    label->setAutoSize(true);
    return label;
}

// The frame is the parent, so it owns the label and `at` is relative to it. The text wraps within
// that rectangle, so a longer text or a translation must still fit its height.
Label* CreateWrappedText(QGroupBox* frame, const QString& text, const char* name, const QRect& at) {
    auto* label = Place(new Label(text, frame), name, at);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

Form1::Form1(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("About"));
    setWindowIcon(pictures::NoIcon());
    SetUpWindow(this, kWindowWidth, kWindowHeight);

    CreateSkinFrame(this, kFrameDesign, tr("Quaverly"));
    createTexts();
    createPictures();
    createButtons();
    // Has to follow createTexts(), since it writes to the title and version labels, which are null
    // until then.
    Form_Load();

    CentreOnScreen(this);
}

void Form1::createTexts() {
    // The frame has to exist before its text, which takes it as parent.
    Frame2_ = Place(new QGroupBox(this), "Frame2", kFrame2);
    lblDescription_ = CreateWrappedText(
        Frame2_,
        tr("This program is Freeware.  Come to the Norvane Web Site for more free programs.  "
           "Click the Norvane button below to visit us or click the Mailing List button to be "
           "notified of new releases."),
        "lblDescription", kLblDescription);

    Frame1_ = Place(new QGroupBox(this), "Frame1", kFrame1);
    lblDisclaimer_ = CreateWrappedText(
        Frame1_,
        tr("Warning: this program is given away free of charge under the MIT licence. You may "
           "copy it, change it and share it under the terms of that licence, which come with "
           "it. It comes with no warranty of any kind; you use it at your own risk."),
        "lblDisclaimer", kLblDisclaimer);

    lblTitle_ = CreateBlueTitle(this, "lblTitle", kLblTitle);
    lblVersion_ = CreateBlueTitle(this, "lblVersion", kLblVersion);
}

void Form1::createPictures() {
    // The bitmap inside a two-pixel sunken border that makes up the box's design size.
    auto* picIcon = Place(new QLabel(this), "picIcon", kPicIcon);
    picIcon->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    picIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picIcon->setPixmap(pictures::AboutBitmap());
    picIcon->setToolTip(tr("Norvane Software"));

    auto* image1 = Place(new QLabel(this), "Image1", kImage1);
    image1->setPixmap(pictures::AboutIcon());
}

void Form1::createButtons() {
    // The ampersands give the shortcuts Alt+J, Alt+N and, for "Clos&e", Alt+E.
    Command1_ = CreateButton(this, tr("&Join the Norvane mailing list"), "Command1", kCommand1);
    Command2_ = CreateButton(this, tr("&Norvane"), "Command2", kCommand2);
    Command3_ = CreateButton(this, tr("Clos&e"), "Command3", kCommand3);
    // Passing `this` as the context ties the connection to the dialog's lifetime, although the
    // lambda captures nothing.
    connect(Command1_, &QPushButton::clicked, this, [] { OpenWebAddress(web::kMailingListPage); });
    connect(Command2_, &QPushButton::clicked, this, [] { OpenWebAddress(web::kHomePage); });
    connect(Command3_, &QPushButton::clicked, this, &QWidget::close);

    // Tab order: Frame2 and its text, the three buttons, Frame1 and its text, the titles and
    // the picture; of these only the buttons take the focus, Command1 first.
    QWidget::setTabOrder(Command1_, Command2_);
    // Each call places its second button right after its first, so the pairs must be chained in
    // this order.
    QWidget::setTabOrder(Command2_, Command3_);
    // The window is not shown yet; Qt remembers the choice and gives Command1 the focus once the
    // window becomes active.
    Command1_->setFocus();
}

void Form1::Form_Load() {
    const ApplicationIdentity identity = CurrentIdentity();
    // Each arg() fills the lowest-numbered marker left, so major 1, minor 2 and revision 3 give
    // "Version 1.2.3".
    lblVersion_->setCaption(
        tr("Version %1.%2.%3").arg(identity.major).arg(identity.minor).arg(identity.revision));
    lblTitle_->setCaption(identity.title);
}

void Form1::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // QDialog would treat Escape as a rejection and close the window. Accepting the event also
        // stops it from travelling on to a parent; other keys keep their usual handling.
        event->accept(); // there is no cancel button to press
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowAboutWindow(QWidget* owner) {
    // The dialog lives on the stack, so each call builds a new one and destroys it on return.
    // exec() runs its own event loop until the dialog closes, and its result is not used.
    Form1 about(owner);
    about.exec();
}

} // namespace quaverly
