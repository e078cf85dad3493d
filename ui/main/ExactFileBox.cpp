#include "ExactFileBox.h"

#include "CommandButton.h"
#include "ExactText.h"
#include "ProblemText.h"
#include "RepairQuestion.h"
#include "RepairText.h"

#include <QCloseEvent>
#include <QFutureWatcher>
#include <QProgressBar>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <utility>

namespace quaverly {
namespace {

// The exact lines of a file and its problems, one "code: what" line each.
QString ExactFileText(const ExactResult& result, const Separators& separators) {
    QString text = QString::fromStdString(ExactLines(result, separators));
    if (result.outcome == ExactOutcome::Stopped || result.outcome == ExactOutcome::CannotRead) {
        return text.trimmed();
    }
    text += QLatin1Char('\n');
    if (result.problems.empty()) {
        return text + QObject::tr("No problems found.");
    }
    QStringList lines;
    for (const Problem& problem : result.problems) {
        lines << QString::fromStdString(ProblemLine(problem));
    }
    return text + lines.join(QLatin1Char('\n'));
}

} // namespace

ExactFileBox::ExactFileBox(const QString& name, const std::string& path,
                           const Separators& separators, QWidget* parent)
    : LinesBox(tr("Exact analysis"), name, tr("Reading the whole file..."), parent), name_(name),
      path_(path), separators_(separators) {
    // Busy until the file's length is known, then the share of it read so far.
    busy_ = new QProgressBar(this);
    busy_->setObjectName(QStringLiteral("busy"));
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setMaximumHeight(fontMetrics().height());
    addBelowLines(busy_);
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kProgressMilliseconds);
    connect(progressTimer_, &QTimer::timeout, this, &ExactFileBox::showProgress);
    repairButton_ = addButton(tr("&Repair..."), QStringLiteral("repairButton"));
    repairButton_->hide(); // until the analysis has found something to mend
    connect(repairButton_, &QPushButton::clicked, this, &ExactFileBox::askToRepair);
    analyse();
}

ExactFileBox::~ExactFileBox() {
    stop_->store(true);
}

void ExactFileBox::showProgress() {
    const std::int64_t fileBytes = progress_->fileBytes.load();
    if (fileBytes <= 0) {
        return;
    }
    // In steps fine enough to move for a file of a terabyte; reading the ends again may take
    // the count past the length.
    constexpr int kSteps = 1000000;
    const double share =
        static_cast<double>(progress_->bytesRead.load()) / static_cast<double>(fileBytes);
    busy_->setRange(0, kSteps);
    busy_->setValue(static_cast<int>(std::min(1.0, share) * kSteps));
}

void ExactFileBox::setRunning(bool running) {
    running_ = running;
    busy_->setVisible(running);
    if (running) {
        progressTimer_->start(); // only while a read goes on
    } else {
        progressTimer_->stop();
    }
    okButton()->setText(running ? tr("Cancel") : tr("OK"));
    if (running) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

void ExactFileBox::analyse() {
    setRunning(true);
    // The watcher goes with the box; the read stops at the box's stop request.
    auto* run = new QFutureWatcher<ExactFinding>(this);
    connect(run, &QFutureWatcherBase::finished, this, [this, run] {
        run->deleteLater();
        setRunning(false);
        finding_ = run->result();
        showFinding(finding_, QString());
    });
    run->setFuture(QtConcurrent::run([path = path_, stop = stop_, progress = progress_] {
        return AnalyseExactly(path, *stop, progress.get());
    }));
}

void ExactFileBox::cancel() {
    stop_->store(true); // the read ends within a block, and the box shows that it stopped
}

void ExactFileBox::done(int result) {
    if (running_) {
        cancel();
        return;
    }
    LinesBox::done(result);
}

void ExactFileBox::closeEvent(QCloseEvent* event) {
    cancel();
    running_ = false; // closed, the box has nothing left to wait for
    LinesBox::closeEvent(event);
}

void ExactFileBox::showFinding(const ExactFinding& finding, const QString& before) {
    const QString lines = ExactFileText(finding.result, separators_);
    setLines(before.isEmpty() ? lines : before + QStringLiteral("\n\n") + lines);
    repairButton_->setVisible(finding.mendable());
    repairButton_->setEnabled(true);
}

void ExactFileBox::askToRepair() {
    const QString question =
        tr("Repair %1?\n\nThe repair %2.\nThe original is kept beside it as %1.bak.")
            .arg(name_, QString::fromStdString(RepairText(finding_.repair)));
    AskToRepair(this, question, [this] { repair(); });
}

void ExactFileBox::repair() {
    repairButton_->setEnabled(false); // one repair at a time
    // The watcher goes with the box; a repair under way ends as it would, unseen.
    auto* run = new QFutureWatcher<RepairStep>(this);
    connect(run, &QFutureWatcherBase::finished, this, [this, run] {
        const RepairStep step = run->result();
        run->deleteLater();
        finding_ = step.after;
        showFinding(finding_,
                    tr("Repair: %1").arg(QString::fromStdString(RepairText(step.outcome))));
        if (step.outcome.kind == RepairOutcome::Kind::Mended) {
            emit repaired();
        }
    });
    run->setFuture(QtConcurrent::run([path = path_, finding = finding_, stop = stop_] {
        return RepairAsFound(path, finding, *stop);
    }));
}

} // namespace quaverly
