/*
 * Opens the About window through ShowAboutWindow and checks its texts, layout, colours, focus
 * order and buttons on the live widgets. That call blocks until the modal showing ends, so the
 * checks run from a timer inside its event loop: WhileAboutIsOpen finds the window, hands it to
 * the test's callback and closes it if it is still open. The fixture sets the application name and
 * version, which belong to the whole process, and puts the old ones back. Tests that press the web
 * or Close buttons call Intercept first and read the recorded addresses afterwards.
 */
#include "Form1.h"
#include "Pictures.h"
#include "Shown.h"
#include "WebAddresses.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// Readable failures.
static void PrintTo(const QColor& colour, std::ostream* out) {
    *out << colour.name().toStdString();
}
// In the global namespace, where QString lives, so that GoogleTest finds it by argument-dependent
// lookup. The quotes make an empty text or a space at either end visible.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
static void PrintTo(const QUrl& address, std::ostream* out) {
    *out << address.toString().toStdString();
}

namespace quaverly {
namespace {

// Stands in for the browser: keeps every address it is asked to open.
class Browser : public QObject {
    Q_OBJECT
public:
    // In the order of asking and with repeats, so that a page opened twice shows up as two
    // entries.
    std::vector<QUrl> asked;

public slots:
    // Has to stay a slot of this name taking a QUrl: setUrlHandler gets it as the string "open"
    // and looks it up at run time, so a renamed slot would still compile.
    void open(const QUrl& address) { asked.push_back(address); }
};

// `shown` tells that a modal dialog appeared at all; `stayedOpen` tells whether it was still
// visible after the callback, before the helper closed it.
struct Showing {
    bool shown = false;
    bool stayedOpen = false;
};

// Shows the About window as the main window's About button does and runs `act` on it once its
// modal showing has begun and it is the active window. A window that `act` leaves open is
// closed afterwards, so that the showing always ends.
Showing WhileAboutIsOpen(const std::function<void(QDialog&)>& act) {
    QWidget owner; // the window the About button is on
    owner.setObjectName(QStringLiteral("owner"));
    owner.show();
    Showing showing;
    QTimer poll;
    // An interval of 0 fires whenever the event loop has nothing else to do, so the modal loop,
    // once it runs, keeps ticking this timer.
    poll.setInterval(0);
    // Capturing by reference works because the blocking call below ends before these locals do.
    // Ticks that come before the dialog is up find no modal widget and just wait for the next one.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (about == nullptr) {
            return;
        }
        // Must come before `act`, which may run the event loop itself, as the wait in PressButton
        // does; another tick would then run `act` a second time.
        poll.stop();
        showing.shown = true;
        // Key presses and focusWidget() need an active window. If it never becomes active the
        // failure is recorded without leaving the lambda, since the window must still be closed
        // below or the modal loop would not end.
        if (testing::WaitUntilActive(about)) {
            act(*about);
        } else {
            ADD_FAILURE() << "the About window never became the active window";
        }
        // Read before done(), which hides the window. When `act` has closed it already, done() is
        // not called again.
        showing.stayedOpen = about->isVisible();
        if (showing.stayedOpen) {
            about->done(QDialog::Rejected);
        }
    });
    poll.start();
    ShowAboutWindow(&owner); // returns once the modal showing is over
    // Without this, a window that never became modal would let a test pass whose checks never ran.
    EXPECT_TRUE(showing.shown) << "the About window was never shown modally";
    return showing;
}

// Looks a child up by object name and type. A missing one is recorded as a failure and returned as
// null, so callers test the pointer before using it; ASSERT_NE is not possible in a function that
// returns a value.
template <typename Child = QWidget> Child* Find(const QDialog& about, const char* name) {
    auto* child = about.findChild<Child*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Returns a copy, so that a test can compare the text after the window is gone. A missing label
// gives an empty text on top of the failure Find records.
QString TextOf(const QDialog& about, const char* name) {
    const auto* label = Find<QLabel>(about, name);
    return label != nullptr ? label->text() : QString();
}

// The application identity is what the window shows: each test sets its own and puts the
// previous one back.
class AboutWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The old identity has to be saved before SetIdentity overwrites it.
        savedName_ = QCoreApplication::applicationName();
        savedVersion_ = QCoreApplication::applicationVersion();
        SetIdentity("Quaverly", "1.0.0");
    }
    void TearDown() override {
        QCoreApplication::setApplicationName(savedName_);
        QCoreApplication::setApplicationVersion(savedVersion_);
        // URL handlers belong to the process, not to the fixture, so both schemes that Intercept
        // sets are taken back here, whether or not the test called it.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    // May be called again in the middle of a test, between two showings.
    static void SetIdentity(const char* name, const char* version) {
        QCoreApplication::setApplicationName(QString::fromLatin1(name));
        QCoreApplication::setApplicationVersion(QString::fromLatin1(version));
    }

    // Every web address goes to the stand-in browser, whatever its scheme, so that no real one
    // opens.
    void Intercept() {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser_, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser_, "open");
    }
    [[nodiscard]] const std::vector<QUrl>& asked() const { return browser_.asked; }

private:
    Browser browser_; // outlives TearDown, which takes the handlers back
    QString savedName_;
    QString savedVersion_;
};

// `name` becomes the last part of the test's name and so holds letters and digits only; `shown` is
// the whole label text, with the word in front.
struct VersionCase {
    const char* name;
    const char* version;
    const char* shown;
};

// Without this GoogleTest would print a failing row as raw bytes.
void PrintTo(const VersionCase& row, std::ostream* out) {
    *out << row.version;
}

// Zeros and numbers of one, two and three digits would reveal padding or a cut: 10.20.305 has to
// come out with just these digits.
const VersionCase kVersions[] = {
    {"OneZeroZero", "1.0.0", "Version 1.0.0"},
    {"TwoDigitMajor", "12.0.3", "Version 12.0.3"},
    {"ZeroMajor", "0.7.0", "Version 0.7.0"},
    {"SeveralDigitsEach", "10.20.305", "Version 10.20.305"},
};

class VersionLabel : public AboutWindow, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionLabel, WritesEachNumberInFullAndUnpadded) {
    // Replaces the version from SetUp, and does so before the window opens and fills its labels.
    SetIdentity("Quaverly", GetParam().version);
    QString title;
    QString version;

    WhileAboutIsOpen([&](QDialog& about) {
        title = TextOf(about, "lblTitle");
        version = TextOf(about, "lblVersion");
    });

    EXPECT_EQ(version, GetParam().shown);
    EXPECT_EQ(title, "Quaverly");
}

// With the empty prefix a test is called
// "VersionLabel.WritesEachNumberInFullAndUnpadded/OneZeroZero".
INSTANTIATE_TEST_SUITE_P(, VersionLabel, ::testing::ValuesIn(kVersions),
                         [](const auto& info) { return std::string(info.param.name); });

// Two showings in one process with a new identity between them: labels filled once and kept would
// repeat "Quaverly" the second time.
TEST_F(AboutWindow, EveryShowingFillsTheLabelsAnew) {
    QStringList shown;
    const auto read = [&shown](QDialog& about) {
        shown << TextOf(about, "lblTitle") << TextOf(about, "lblVersion");
    };

    WhileAboutIsOpen(read);
    SetIdentity("Tunebox", "2.5.7");
    WhileAboutIsOpen(read);

    EXPECT_EQ(shown, QStringList({"Quaverly", "Version 1.0.0", "Tunebox", "Version 2.5.7"}));
}

TEST_F(AboutWindow, ShowsTheFreewareNoteWordForWordAndAWarning) {
    QString description;
    QString disclaimer;

    WhileAboutIsOpen([&](QDialog& about) {
        description = TextOf(about, "lblDescription");
        disclaimer = TextOf(about, "lblDisclaimer");
    });

    // The comparison is exact, including the two spaces between the sentences.
    EXPECT_EQ(description,
              "This program is Freeware.  Come to the Norvane Web Site for more free programs.  "
              "Click the Norvane button below to visit us or click the Mailing List button to "
              "be notified of new releases.");
    // In agreement with the LICENSE file (MIT).
    EXPECT_EQ(disclaimer,
              "Warning: this program is given away free of charge under the MIT licence. You may "
              "copy it, change it and share it under the terms of that licence, which come with "
              "it. It comes with no warranty of any kind; you use it at your own risk.");
}

TEST_F(AboutWindow, IsAFramelessLightBlueWindowOfTheDesignSizeInTheMiddleOfTheScreen) {
    WhileAboutIsOpen([](QDialog& about) {
        EXPECT_TRUE(about.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(about.windowType(), Qt::Tool) << "a window of its own on the taskbar";
        EXPECT_EQ(about.size(), QSize(399, 311));
        // Equal minimum and maximum sizes are what makes the size fixed.
        EXPECT_EQ(about.minimumSize(), about.maximumSize()) << "the user could resize it";
        EXPECT_EQ(about.findChild<QWidget*>(QStringLiteral("Norm_Min")), nullptr);
        const QPoint middle = about.screen()->availableGeometry().center();
        // One pixel of slack, because the centre of an even width or height is rounded to a whole
        // pixel.
        EXPECT_LE((about.frameGeometry().center() - middle).manhattanLength(), 1);

        // Between the title strip and the title text nothing covers the window's own colour.
        const QImage drawn = about.grab().toImage();
        // Grabbed pixels are counted in device pixels, so this point and those in the other tests
        // hold for a device pixel ratio of 1.
        EXPECT_EQ(drawn.pixelColor(200, 38), QColor(210, 236, 255));
    });
}

TEST_F(AboutWindow, IsOwnedByTheWindowThatOpensItSoThatItStaysAboveIt) {
    WhileAboutIsOpen([](QDialog& about) {
        const QWidget* owner = about.parentWidget();
        ASSERT_NE(owner, nullptr) << "the window system would place and stack it on its own";
        EXPECT_EQ(owner->objectName(), "owner");
        ASSERT_NE(about.windowHandle(), nullptr);
        // The transient parent is what the window system itself is told, beyond Qt's own parent
        // link, and it keeps the dialog above its owner.
        EXPECT_EQ(about.windowHandle()->transientParent(), owner->windowHandle());
    });
}

TEST_F(AboutWindow, ShowsTheWindowManagerAnIconThatDrawsNothing) {
    WhileAboutIsOpen([](QDialog& about) {
        const QIcon icon = about.windowIcon();
        ASSERT_FALSE(icon.isNull()) << "the window manager would show a generic icon";
        // An icon without sizes would skip the loop below and pass with nothing checked.
        ASSERT_FALSE(icon.availableSizes().isEmpty());
        for (const QSize& size : icon.availableSizes()) {
            const QImage image = icon.pixmap(size).toImage();
            // Once a pixel with any alpha is met this stays false for the rest of the image.
            bool clear = true;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    clear = clear && qAlpha(image.pixel(x, y)) == 0;
                }
            }
            EXPECT_TRUE(clear) << size.width() << "x" << size.height();
        }
    });
}

TEST_F(AboutWindow, PictureBoxHasTheDesignSizeWithTheBitmapInASunkenBorder) {
    WhileAboutIsOpen([](QDialog& about) {
        auto* box = Find<QLabel>(about, "picIcon");
        ASSERT_NE(box, nullptr);
        // 240, 720, 1065 x 2205 twips.
        EXPECT_EQ(box->geometry(), QRect(16, 48, 71, 147));
        // A border of 2 pixels on each side leaves 71 - 4 = 67 by 147 - 4 = 143, exactly the
        // bitmap's size, so it is drawn without scaling.
        EXPECT_EQ(box->contentsRect(), QRect(2, 2, 67, 143));

        const QImage drawn = box->grab().toImage();
        const QImage bitmap = pictures::AboutBitmap().toImage();
        ASSERT_EQ(bitmap.size(), QSize(67, 143));
        // The four corners and the middle; adding (2, 2) moves a bitmap point past the border into
        // the box.
        for (const QPoint at :
             {QPoint(0, 0), QPoint(66, 0), QPoint(0, 142), QPoint(66, 142), QPoint(33, 71)}) {
            EXPECT_EQ(drawn.pixelColor(at + QPoint(2, 2)), bitmap.pixelColor(at))
                << at.x() << "," << at.y();
        }
        // Sunken: dark along the top and left, light along the bottom and right.
        const int dark = drawn.pixelColor(0, 70).lightness();
        // Column 70 is the last of 71 and row 146 the last of 147. The edges are compared with
        // each other, not with fixed colours, so the palette may vary.
        const int light = drawn.pixelColor(70, 70).lightness();
        EXPECT_LT(dark, light);
        EXPECT_EQ(drawn.pixelColor(35, 0).lightness(), dark);
        EXPECT_EQ(drawn.pixelColor(35, 146).lightness(), light);
    });
}

TEST_F(AboutWindow, EveryTextFitsItsBox) {
    WhileAboutIsOpen([](QDialog& about) {
        for (const char* name : {"lblDescription", "lblDisclaimer"}) {
            const auto* label = Find<QLabel>(about, name);
            ASSERT_NE(label, nullptr);
            // Without wrapping, the height for a given width would say nothing about whether the
            // text fits across.
            ASSERT_TRUE(label->wordWrap()) << name;
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
        }
        for (const char* name : {"lblTitle", "lblVersion"}) {
            const auto* label = Find<QLabel>(about, name);
            ASSERT_NE(label, nullptr);
            const QFontMetrics metrics(label->font());
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width()) << name;
            EXPECT_GE(label->height(), metrics.height()) << name;
            // Less than two line spacings leaves no room for a second line.
            EXPECT_LT(label->height(), 2 * metrics.lineSpacing()) << name << " is not one line";
        }
        for (const char* name : {"Command1", "Command2", "Command3"}) {
            const auto* button = Find<QPushButton>(about, name);
            ASSERT_NE(button, nullptr);
            const QFontMetrics metrics(button->font());
            // The ampersand marks the access key and is not drawn, so it must not count towards
            // the width: "Clos&e" is measured as "Close".
            const QString shown = QString(button->text()).remove(QLatin1Char('&'));
            EXPECT_LT(metrics.horizontalAdvance(shown), button->width()) << name;
            EXPECT_LT(metrics.height(), button->height()) << name;
        }
    });
}

TEST_F(AboutWindow, ButtonsCarryTheirAccessKeysAndNoneIsDefault) {
    WhileAboutIsOpen([](QDialog& about) {
        // The letter after each ampersand, J, N and E, is the one the access key rows further down
        // press together with Alt.
        const std::pair<const char*, const char*> captions[] = {
            {"Command1", "&Join the Norvane mailing list"},
            {"Command2", "&Norvane"},
            {"Command3", "Clos&e"},
        };
        for (const auto& [name, caption] : captions) {
            const auto* button = Find<QPushButton>(about, name);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), caption);
            // A default button would take Enter from whichever button has the focus; Escape is
            // checked on its own.
            EXPECT_FALSE(button->isDefault()) << name;
            // QDialog's push buttons have autoDefault on from the start, so each one has to have
            // it switched off.
            EXPECT_FALSE(button->autoDefault()) << name;
        }
    });
}

TEST_F(AboutWindow, ButtonFacesAreTheWindowsColour) {
    WhileAboutIsOpen([](QDialog& about) {
        for (const char* name : {"Command1", "Command2", "Command3"}) {
            auto* button = Find<QPushButton>(about, name);
            ASSERT_NE(button, nullptr);
            // Left of the caption, halfway down: face, whatever the focus.
            const QImage face = button->grab().toImage();
            EXPECT_EQ(face.pixelColor(5, face.height() / 2), QColor(210, 236, 255)) << name;
        }
    });
}

TEST_F(AboutWindow, OpensWithTheMailingListButtonFocusedAndTabWalksTheButtons) {
    std::vector<std::string> walked;

    WhileAboutIsOpen([&walked](QDialog&) {
        walked.push_back(QApplication::focusWidget()->objectName().toStdString());
        // Three steps for three buttons: coming back to Command1 shows that no other widget takes
        // the focus in between.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked.push_back(QApplication::focusWidget()->objectName().toStdString());
        }
    });

    EXPECT_EQ(walked, (std::vector<std::string>{"Command1", "Command2", "Command3", "Command1"}));
}

// A plain QDialog rejects itself on Escape, so staying open is behaviour the window has to add.
TEST_F(AboutWindow, EscapeLeavesItOpen) {
    const Showing showing = WhileAboutIsOpen(
        [](QDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });

    EXPECT_TRUE(showing.stayedOpen);
}

// How a button is pressed: a mouse click, its access key with Alt, or Enter once it has the
// focus.
struct PressCase {
    const char* name;
    const char* button;
    Qt::Key accessKey; // Qt::Key_unknown for a mouse click, Qt::Key_Return for Enter
};

// A failed ASSERT leaves just this function; the helper then still closes the window and the test
// goes on to its own checks.
void PressButton(QDialog& about, const PressCase& row) {
    auto* button = Find<QPushButton>(about, row.button);
    ASSERT_NE(button, nullptr);
    if (row.accessKey == Qt::Key_unknown) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    if (row.accessKey == Qt::Key_Return) {
        button->setFocus();
        // Checked first, so that a button that refuses the focus is reported as such and not as a
        // failed Enter.
        ASSERT_EQ(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Return);
        return;
    }
    // An access key presses the button on screen and clicks it when it comes back up.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    // Sent to the window and not to the button, so that the access key has to find its button by
    // itself.
    QTest::keyClick(&about, row.accessKey, Qt::AltModifier);
    // Runs the event loop until the click arrives and fails if it does not come in time.
    EXPECT_TRUE(clicked.wait());
}

struct WebCase {
    PressCase press;
    // A pointer that is read just when the test runs, so the table does not depend on the order in
    // which static objects are initialised.
    const QUrl* address;
};

void PrintTo(const WebCase& row, std::ostream* out) {
    *out << row.press.name;
}

const WebCase kWebButtons[] = {
    {{"MailingListByMouse", "Command1", Qt::Key_unknown}, &web::kMailingListPage},
    {{"MailingListByAccessKey", "Command1", Qt::Key_J}, &web::kMailingListPage},
    {{"HomePageByMouse", "Command2", Qt::Key_unknown}, &web::kHomePage},
    {{"HomePageByAccessKey", "Command2", Qt::Key_N}, &web::kHomePage},
    {{"MailingListByEnter", "Command1", Qt::Key_Return}, &web::kMailingListPage},
    {{"HomePageByEnter", "Command2", Qt::Key_Return}, &web::kHomePage},
};

class WebButton : public AboutWindow, public ::testing::WithParamInterface<WebCase> {};

TEST_P(WebButton, AsksForItsPageOnceAndTheWindowStaysOpen) {
    // Has to come before the press, or the address would go to the system's real browser.
    Intercept();

    const PressCase& press = GetParam().press;

    const Showing showing =
        WhileAboutIsOpen([&press](QDialog& about) { PressButton(about, press); });

    // One comparison covers both the address and the count: a second request would make the list
    // longer.
    EXPECT_EQ(asked(), std::vector<QUrl>{*GetParam().address});
    EXPECT_TRUE(showing.stayedOpen);
}

INSTANTIATE_TEST_SUITE_P(, WebButton, ::testing::ValuesIn(kWebButtons),
                         [](const auto& info) { return std::string(info.param.press.name); });

void PrintTo(const PressCase& row, std::ostream* out) {
    *out << row.name;
}

const PressCase kCloseButton[] = {
    {"ByMouse", "Command3", Qt::Key_unknown},
    {"ByAccessKey", "Command3", Qt::Key_E},
    {"ByEnter", "Command3", Qt::Key_Return},
};

class CloseButton : public AboutWindow, public ::testing::WithParamInterface<PressCase> {};

TEST_P(CloseButton, EndsTheShowingAndOpensNoPage) {
    // Needed although no page is expected: a page opened by mistake is recorded here and fails the
    // test.
    Intercept();

    const PressCase& press = GetParam();

    const Showing showing =
        WhileAboutIsOpen([&press](QDialog& about) { PressButton(about, press); });

    // False means that the press itself closed the window, because the flag is read before the
    // helper would do so.
    EXPECT_FALSE(showing.stayedOpen);
    EXPECT_TRUE(asked().empty());
}

INSTANTIATE_TEST_SUITE_P(, CloseButton, ::testing::ValuesIn(kCloseButton),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly

#include "AboutTest.moc"
#include "Shown.h"
