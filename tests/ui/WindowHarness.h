#pragma once

#include "DirListBox.h"
#include "DriveListBox.h"
#include "FileListBox.h"
#include "Label.h"
#include "TextBox.h"
#include "frmDovoz.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace quaverly::uitest {

// Fixture headers whose analysis of a file of kFixtureSize bytes was worked out by hand.
inline constexpr std::int64_t kFixtureSize = 4'000'000;
// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo: frame 417 bytes, 9592 frames, 249 s.
inline constexpr const char* k249Seconds = "FF FB 90 04";
// The same in joint stereo, original bit set.
inline constexpr const char* k249SecondsJoint = "FF FB 90 64";
// MPEG-2 Layer III, 64 kbit/s, 22050 Hz, joint stereo: frame 208, 19231 frames, 500 s.
inline constexpr const char* k500Seconds = "FF F3 80 64";
// MPEG-2.5 Layer III, 32 kbit/s, 11025 Hz, joint stereo: frame 104, 38462 frames, 999 s.
inline constexpr const char* k999Seconds = "FF E3 40 64";

// A sparse file of kFixtureSize bytes starting with the header.
void WriteMp3(const std::string& path, const char* header);
// A file with no frame header at all: `size` bytes of 'A'.
void WriteNoHeader(const std::string& path, std::int64_t size);

// Expected texts are written with "," and ":"; these put in the separators the window uses.
[[nodiscard]] QString Grouped(const QString& number);
[[nodiscard]] QString Clocked(const QString& clock);

// Every named control of the main window.
struct Controls {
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
};

// The main window as the program makes it (deleted once closed), started with `folder` as the
// process's current folder and shown offscreen. The previous current folder comes back after.
class WindowInFolder {
public:
    explicit WindowInFolder(const std::string& folder);
    WindowInFolder(const WindowInFolder&) = delete;
    WindowInFolder& operator=(const WindowInFolder&) = delete;
    ~WindowInFolder();

    // Null once the window has been closed and its deferred deletion has run.
    [[nodiscard]] const QPointer<frmDovoz>& window() const { return window_; }

    Controls ui;

private:
    std::string previousFolder_;
    QPointer<frmDovoz> window_;
};

// The entry texts of the file list, top to bottom.
[[nodiscard]] std::vector<std::string> ShownEntries(const FileListBox& list);
// The entry names the file list keeps, top to bottom.
[[nodiscard]] std::vector<std::string> ListedNames(const FileListBox& list);

// Selects entry `row` of the file list with a mouse click, as a user does.
void ClickEntry(FileListBox& list, int row);

// A log of a totals run: the totals button's enabled changes and, each time the window pumps
// events, the two labels and the button. Actions can be scheduled to run inside a given pump,
// as a user acting between two files would.
class RunLog : public QObject {
public:
    explicit RunLog(const Controls& ui);
    ~RunLog() override;

    // Runs `action` inside pump number `pump` (from 1), right after that pump's entry is logged.
    void during(int pump, std::function<void()> action);
    // Starts logging; stop() ends it. Entries read like "pump 1: <time> | <size> | off".
    void start();
    void stop();

    [[nodiscard]] const std::vector<std::string>& entries() const { return entries_; }
    [[nodiscard]] int pumps() const { return pumps_; }

    // An entry as the log writes it, from expected label texts.
    [[nodiscard]] static std::string Pump(int number, const QString& time, const QString& size,
                                          bool enabled);
    [[nodiscard]] static std::string Button(bool enabled, const QString& time, const QString& size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onPump();

    QPointer<Label> time_;
    QPointer<Label> size_;
    QPointer<QPushButton> button_;
    QTimer pumpProbe_;
    std::vector<std::string> entries_;
    std::map<int, std::function<void()>> actions_;
    int pumps_ = 0;
};

// "Total Time: " and "Total Size: " texts from a clock ("0:00:04:09") and a size ("3,906").
[[nodiscard]] QString TimeLine(const QString& clock);
[[nodiscard]] QString SizeLine(const QString& kilobytes);

} // namespace quaverly::uitest
