// Times the totals run of the real main window over a folder, offscreen.
//
// The window is made as the program makes it, started in the folder, and its "Totals" button is
// clicked; a run lasts from the click until the button is enabled again (the click handler runs
// the whole loop, pumping events after every file). For comparison the same loop is timed
// without the window: one analyser, the running totals and their texts, no labels and no pump.
// The difference between the two is what the window costs per file; --breakdown splits it into
// the labels' texts, the pump and the painting, by running the loop again with the window's own
// labels and the pump, each part on its own.
//
// With --exact it times the window's exact total instead: from the trigger of its action (as
// Ctrl+Shift+E does) until the box it opens says the run is over, pumping events meanwhile, as
// the worker thread hands the files' results back to the box.
//
// With --drop-caches the page cache is dropped before every run (root on Linux only): a first
// run over a library, on a cold cache. The folder was listed before, when the window started in
// it: what is timed is the run itself.
//
// Usage: quaverly-window-bench [--runs N] [--breakdown | --exact] [--drop-caches] FOLDER
// Prints human-readable lines, then one line "RESULT files=... window_seconds=...
// loop_seconds=..." with the best time of each; with --exact "RESULT files=...
// exact_seconds=... exact_milliseconds=... measured_files=...", the total the box shows.

#include "DropCaches.h"
#include "EventPump.h"
#include "ExactTotalBox.h"
#include "FileListBox.h"
#include "FolderListing.h"
#include "FolderTotals.h"
#include "Label.h"
#include "LocaleSeparators.h"
#include "clsMP3time.h"
#include "frmDovoz.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int Usage() {
    std::fputs("usage: quaverly-window-bench [--runs N] [--breakdown | --exact] [--drop-caches] "
               "FOLDER\n",
               stderr);
    return 2;
}

int Fail(const char* why) {
    std::fprintf(stderr, "quaverly-window-bench: %s\n", why);
    return 1;
}

// The totals loop without the window: what the run costs when nothing is shown or pumped.
double TimeBareLoop(const std::string& folder, std::string& timeText, std::string& sizeText) {
    const quaverly::Separators separators = quaverly::SystemSeparators();
    const auto start = Clock::now();
    const auto names = quaverly::ListMatchingFiles(folder, "*.mp3");
    quaverly::FolderTotals totals;
    quaverly::clsMP3time analyser;
    for (const std::string& name : names.value_or(std::vector<std::string>{})) {
        analyser.FileName(quaverly::JoinFolderEntry(folder, name));
        analyser.refresh();
        totals.add(analyser);
        timeText = totals.TimeText(analyser, separators);
        sizeText = totals.SizeText(separators);
    }
    return SecondsSince(start);
}

// What one variant of the loop does after each file, besides the analysis and the texts.
struct Variant {
    const char* name;
    bool captions = false; // write the texts into the window's labels
    bool pump = false;     // run the event pump
    bool paint = true;     // let the window paint (updates enabled)
};

// The totals loop again, over the window's own list, doing what the variant says after each file.
double TimeVariant(const Variant& variant, QWidget& window, const quaverly::FileListBox& list,
                   quaverly::Label& timeLabel, quaverly::Label& sizeLabel) {
    const quaverly::Separators separators = quaverly::SystemSeparators();
    window.setUpdatesEnabled(variant.paint);
    const auto start = Clock::now();
    quaverly::FolderTotals totals;
    quaverly::clsMP3time analyser;
    for (int i = 0; i < list.ListCount(); ++i) {
        analyser.FileName(quaverly::JoinFolderEntry(list.Path(), list.List(i)));
        analyser.refresh();
        totals.add(analyser);
        const std::string timeText = totals.TimeText(analyser, separators);
        const std::string sizeText = totals.SizeText(separators);
        if (variant.captions) {
            timeLabel.setCaption(QString::fromStdString(timeText));
            sizeLabel.setCaption(QString::fromStdString(sizeText));
        }
        if (variant.pump) {
            quaverly::PumpEvents();
        }
    }
    const double seconds = SecondsSince(start);
    window.setUpdatesEnabled(true);
    return seconds;
}

// Pumps events until the box's run is over: the run's watcher tells its end to the box first,
// which connected to it first, and then to this loop. False when the box went away first.
bool WaitUntilFinished(QPointer<quaverly::ExactTotalBox> box) {
    auto* run = box->findChild<QFutureWatcherBase*>();
    if (run == nullptr) {
        return false;
    }
    QEventLoop loop;
    QObject::connect(run, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (box->running()) {
        loop.exec();
    }
    return !box.isNull() && !box->running();
}

// The box's total line: "Exact total: 4:00.013 (240013 ms) over 1 files with audio".
struct ShownTotal {
    long long milliseconds = -1;
    long long measured = -1;
};
ShownTotal ReadTotal(const quaverly::ExactTotalBox& box) {
    const auto* line = box.findChild<QLabel*>(QStringLiteral("total"));
    static const QRegularExpression figures(
        QStringLiteral("\\((\\d+) ms\\) over (\\d+) files with audio"));
    const QRegularExpressionMatch match = figures.match(line != nullptr ? line->text() : QString());
    if (!match.hasMatch()) {
        return {};
    }
    return {match.captured(1).toLongLong(), match.captured(2).toLongLong()};
}

// The window's exact total over its folder, one warm-up run and then `runs` timed ones.
int TimeExactTotal(QWidget& window, int files, int runs, bool cold) {
    auto* action = window.findChild<QAction*>(QStringLiteral("exactTotalAction"));
    if (action == nullptr) {
        return Fail("the window lacks its exact total");
    }
    double best = std::numeric_limits<double>::infinity();
    ShownTotal total;
    for (int run = 0; run <= runs; ++run) {
        if (cold && !DropCaches()) {
            return Fail("cannot drop the page cache");
        }
        const auto start = Clock::now();
        action->trigger();
        QPointer box =
            window.findChild<quaverly::ExactTotalBox*>(QStringLiteral("exactTotalMessage"));
        if (box.isNull()) {
            return Fail("the exact total opened no box");
        }
        if (!WaitUntilFinished(box)) {
            return Fail("the exact total's box closed before the run ended");
        }
        const double seconds = SecondsSince(start);
        total = ReadTotal(*box);
        // The next run opens a box of its own, which must be the only one to find.
        delete box;
        if (run > 0) {
            best = std::min(best, seconds);
        }
    }
    if (total.milliseconds < 0) {
        return Fail("the exact total's box shows no total");
    }
    std::printf("Window's exact total over %d files (best of %d): %.4f s, %.0f files/s\n", files,
                runs, best, files / best);
    std::printf("  total: %lld ms over %lld files measured\n", total.milliseconds, total.measured);
    std::printf("RESULT files=%d exact_seconds=%.6f exact_milliseconds=%lld measured_files=%lld\n",
                files, best, total.milliseconds, total.measured);
    return 0;
}

bool WaitUntilExposed(QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        if (waited.elapsed() > 10000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    bool breakdown = false;
    bool exact = false;
    bool cold = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--breakdown") {
            breakdown = true;
        } else if (argument == "--exact") {
            exact = true;
        } else if (argument == "--drop-caches") {
            cold = true;
        } else if (folder.empty() && !argument.empty() && argument.front() != '-') {
            folder = argument;
        } else {
            return Usage();
        }
    }
    if (folder.empty() || (breakdown && exact)) {
        return Usage();
    }
    std::error_code error;
    folder = std::filesystem::canonical(folder, error).native();
    if (error) {
        std::fprintf(stderr, "quaverly-window-bench: cannot open %s\n", argv[argc - 1]);
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication application(argc, argv);
    // As the program starts: the same style paints the same pixels.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    std::filesystem::current_path(folder);
    auto* window = new quaverly::frmDovoz;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    if (!WaitUntilExposed(*window)) {
        std::fputs("quaverly-window-bench: the window was never shown\n", stderr);
        return 1;
    }
    if (exact) {
        auto* list = window->findChild<quaverly::FileListBox*>(QStringLiteral("File1"));
        const int status = list == nullptr ? Fail("the window lacks its file list")
                                           : TimeExactTotal(*window, list->ListCount(), runs, cold);
        window->close();
        return status;
    }
    auto* button = window->findChild<QPushButton*>(QStringLiteral("cmdAddTimes"));
    auto* list = window->findChild<quaverly::FileListBox*>(QStringLiteral("File1"));
    auto* timeLabel = window->findChild<quaverly::Label*>(QStringLiteral("lblTimeTotal"));
    auto* sizeLabel = window->findChild<quaverly::Label*>(QStringLiteral("lblSize"));
    if (button == nullptr || list == nullptr || timeLabel == nullptr || sizeLabel == nullptr) {
        std::fputs("quaverly-window-bench: the window lacks a control\n", stderr);
        return 1;
    }
    const int files = list->ListCount();

    // One warm-up run, then the timed ones; the best counts.
    double windowBest = std::numeric_limits<double>::infinity();
    for (int run = 0; run <= runs; ++run) {
        if (cold && !DropCaches()) {
            std::fputs("quaverly-window-bench: cannot drop the page cache\n", stderr);
            return 1;
        }
        const auto start = Clock::now();
        button->click();
        const double seconds = SecondsSince(start);
        if (!button->isEnabled()) {
            std::fputs("quaverly-window-bench: the run did not finish\n", stderr);
            return 1;
        }
        if (run > 0) {
            windowBest = std::min(windowBest, seconds);
        }
    }
    const QString windowTime = timeLabel->Caption();
    const QString windowSize = sizeLabel->Caption();

    double loopBest = std::numeric_limits<double>::infinity();
    std::string loopTime;
    std::string loopSize;
    for (int run = 0; run <= runs; ++run) {
        if (cold && !DropCaches()) {
            std::fputs("quaverly-window-bench: cannot drop the page cache\n", stderr);
            return 1;
        }
        const double seconds = TimeBareLoop(folder, loopTime, loopSize);
        if (run > 0) {
            loopBest = std::min(loopBest, seconds);
        }
    }
    if (breakdown) {
        std::printf("Where the window's time goes (best of %d, the loop again with its parts):\n",
                    runs);
        const Variant variants[] = {
            {"analysis and texts only", false, false, true},
            {"+ the labels' captions, no pump", true, false, true},
            {"+ the pump, labels unchanged", false, true, true},
            {"+ captions and pump, painting off", true, true, false},
            {"+ captions and pump (as the window)", true, true, true},
        };
        for (const Variant& variant : variants) {
            double best = std::numeric_limits<double>::infinity();
            for (int run = 0; run <= runs; ++run) {
                const double seconds = TimeVariant(variant, *window, *list, *timeLabel, *sizeLabel);
                if (run > 0) {
                    best = std::min(best, seconds);
                }
            }
            std::printf("  %-38s %8.4f s  %7.1f us per file\n", variant.name, best,
                        best / std::max(files, 1) * 1e6);
        }
    }
    window->close();

    if (windowTime.toStdString() != loopTime || windowSize.toStdString() != loopSize) {
        std::fprintf(stderr, "quaverly-window-bench: the window shows %s / %s, the loop %s / %s\n",
                     qPrintable(windowTime), qPrintable(windowSize), loopTime.c_str(),
                     loopSize.c_str());
        return 1;
    }
    std::printf("Window totals run over %d files (best of %d): %.4f s, %.0f files/s\n", files, runs,
                windowBest, files / windowBest);
    std::printf("  labels: %s | %s\n", qPrintable(windowTime), qPrintable(windowSize));
    std::printf("The same loop without the window (no labels, no pump): %.4f s, %.0f files/s\n",
                loopBest, files / loopBest);
    std::printf("  the window's share: %.1f us per file\n",
                (windowBest - loopBest) / std::max(files, 1) * 1e6);
    std::printf("RESULT files=%d window_seconds=%.6f loop_seconds=%.6f\n", files, windowBest,
                loopBest);
    return 0;
}
