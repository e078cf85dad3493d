/*
 * Opens the window on a chosen folder, hands its controls to the tests and records what a totals
 * run shows. WindowInFolder changes the current folder of the whole process and puts it back when
 * destroyed. RunLog listens through an event filter on the button and a zero-interval timer, and
 * both append to one list in the order things happen. Its start has to come before the click and
 * its stop after it. The text helpers put the system's separators into expected strings, so the
 * tests do not depend on the locale.
 */
#include "WindowHarness.h"

#include "Fixtures.h"
#include "LocaleSeparators.h"
#include "PathNames.h"
#include "Shown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace quaverly::uitest {
namespace {

// Matches both type and object name, and throws instead of returning null, so a missing control is
// reported by name and not as a crash later on.
template <typename Control> Control* Find(QWidget* window, const char* name) {
    auto* control = window->findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) {
        throw std::runtime_error(std::string("the window has no control named ") + name);
    }
    return control;
}

// One layout for both kinds of entry, such as "pump 1: Total Time: 0:00:04:09 | Total Size: 3,906
// Kb | off" where the separators are ":" and ",".
std::string Line(const char* what, const QString& time, const QString& size, bool enabled) {
    return std::string(what) + ": " + time.toStdString() + " | " + size.toStdString() + " | " +
           (enabled ? "on" : "off");
}

} // namespace

void WriteMp3(const std::string& path, const char* header) {
    testing::WriteFileStartingWith(path, header, kFixtureSize);
}

void WriteNoHeader(const std::string& path, std::int64_t size) {
    // An MPEG frame header starts with the byte FF, so a file of nothing but 'A' cannot contain
    // one.
    std::ofstream(path, std::ios::binary) << std::string(static_cast<std::size_t>(size), 'A');
}

QString Grouped(const QString& number) {
    QString text = number;
    // replace edits the string in place, hence the copy. With "." as the separator "11,719"
    // becomes "11.719".
    return text.replace(QLatin1Char(','), QString::fromStdString(SystemSeparators().thousands));
}

QString Clocked(const QString& clock) {
    QString text = clock;
    return text.replace(QLatin1Char(':'), QString::fromStdString(SystemSeparators().time));
}

QString TimeLine(const QString& clock) {
    return QStringLiteral("Total Time: ") + Clocked(clock);
}

QString SizeLine(const QString& kilobytes) {
    return QStringLiteral("Total Size: ") + Grouped(kilobytes) + QStringLiteral(" Kb");
}

// The initialiser reads the current folder before the body changes it, and the destructor needs
// that value.
WindowInFolder::WindowInFolder(const std::string& folder)
    : previousFolder_(NameOfPath(std::filesystem::current_path())) {
    // The window starts on the process's current folder, as the program does.
    std::filesystem::current_path(PathOfName(folder));
    window_ = new frmDovoz;
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->show();
    if (!testing::WaitUntilShown(window_)) {
        throw std::runtime_error("the window was never shown");
    }
    ui.Drive1 = Find<DriveListBox>(window_, "Drive1");
    ui.Dir1 = Find<DirListBox>(window_, "Dir1");
    ui.File1 = Find<FileListBox>(window_, "File1");
    ui.lblDir = Find<Label>(window_, "lblDir");
    ui.Text1 = Find<TextBox>(window_, "Text1");
    ui.Text2 = Find<QLineEdit>(window_, "Text2");
    ui.lblTimeTotal = Find<Label>(window_, "lblTimeTotal");
    ui.lblSize = Find<Label>(window_, "lblSize");
    ui.Command1 = Find<QPushButton>(window_, "Command1");
    ui.cmdAddTimes = Find<QPushButton>(window_, "cmdAddTimes");
}

WindowInFolder::~WindowInFolder() {
    // Null when the window has already been closed and deleted, and deleting null does nothing.
    delete window_.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::error_code ignored;
    // A destructor must not throw, so the overload with an error code is used. A test's TempFolder
    // is declared first and so removed last, after the process has left it.
    std::filesystem::current_path(PathOfName(previousFolder_), ignored);
}

std::vector<std::string> ShownEntries(const FileListBox& list) {
    std::vector<std::string> shown;
    for (int row = 0; row < list.count(); ++row) {
        shown.push_back(list.item(row)->text().toStdString());
    }
    return shown;
}

std::vector<std::string> ListedNames(const FileListBox& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.ListCount(); ++i) {
        names.push_back(list.List(i));
    }
    return names;
}

void ClickEntry(FileListBox& list, int row) {
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list. The row has to be scrolled into view.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(row)).center());
}

RunLog::RunLog(const Controls& ui)
    : time_(ui.lblTimeTotal), size_(ui.lblSize), button_(ui.cmdAddTimes) {
    // A zero-interval timer fires once each time pending events are processed: once per pump.
    pumpProbe_.setInterval(0);
    QObject::connect(&pumpProbe_, &QTimer::timeout, this, [this] { onPump(); });
}

RunLog::~RunLog() {
    if (button_) {
        button_->removeEventFilter(this);
    }
}

void RunLog::during(int pump, std::function<void()> action) {
    // Pumps count from 1, and a second action for the same pump replaces the first.
    actions_[pump] = std::move(action);
}

void RunLog::start() {
    button_->installEventFilter(this);
    pumpProbe_.start();
}

void RunLog::stop() {
    pumpProbe_.stop();
    // The window may have been destroyed during the run, taking the button with it.
    if (button_) {
        button_->removeEventFilter(this);
    }
}

std::string RunLog::Pump(int number, const QString& time, const QString& size, bool enabled) {
    return Line(("pump " + std::to_string(number)).c_str(), time, size, enabled);
}

std::string RunLog::Button(bool enabled, const QString& time, const QString& size) {
    return Line(enabled ? "enabled" : "disabled", time, size, enabled);
}

bool RunLog::eventFilter(QObject* watched, QEvent* event) {
    // The type first: while the window is destroyed the button is no longer a QPushButton.
    if (event->type() == QEvent::EnabledChange && watched == button_ && time_ && size_) {
        // The event arrives after the state has changed, so isEnabled() already gives the new one.
        entries_.push_back(Button(button_->isEnabled(), time_->Caption(), size_->Caption()));
    }
    // Only observes: the button still handles the event itself.
    return false;
}

void RunLog::onPump() {
    ++pumps_;
    if (time_ && size_ && button_) {
        // Recorded before the action runs, so the entry shows the state that the action found.
        entries_.push_back(Pump(pumps_, time_->Caption(), size_->Caption(), button_->isEnabled()));
    } else {
        entries_.push_back("pump " + std::to_string(pumps_) + ": window gone");
    }
    if (const auto action = actions_.find(pumps_); action != actions_.end()) {
        action->second();
    }
}

} // namespace quaverly::uitest
