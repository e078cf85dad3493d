/*
 * Runs through three states: the box starts in Analysing, add() fills the total and the problem
 * rows, and finish() or cancel() leads to ended(), which shows OK and offers Repair. repair() then
 * moves it to Repairing, where the signals of RepairRun drive repairDone() for a file and
 * repairEnded() for the run, which comes back to ended(). The files to mend are held in mendable_
 * and elsewhere by pointers into it. Those pointers stay valid because add(), which alone makes it
 * grow, does nothing outside Analysing.
 */
#include "ExactTotalBox.h"

#include "CommandButton.h"
#include "ProblemRows.h"
#include "ProblemText.h"
#include "RepairQuestion.h"
#include "RepairRun.h"
#include "RepairText.h"

#include <QLabel>
#include <QListWidget>
#include <utility>

namespace quaverly {
namespace {

// "name: truncated, junk-after-audio"
QString ProblemRow(const QString& name, const ExactResult& result) {
    return QString::fromStdString(NamedProblemCodes(name.toStdString(), result.problems));
}

// Takes off one line end at most, which a label would show as an empty second line.
QString WithoutLineEnd(const std::string& line) {
    QString shown = QString::fromStdString(line);
    if (shown.endsWith(QLatin1Char('\n'))) {
        shown.chop(1);
    }
    return shown;
}

} // namespace

// `names` and `paths` must be in the same order: one index looks up both, and the signals report
// it.
ExactTotalBox::ExactTotalBox(const QString& folder, const QStringList& names,
                             std::vector<std::string> paths, const Separators& separators,
                             QWidget* parent)
    : FramedBox(tr("Exact total"), parent), names_(names), paths_(std::move(paths)),
      separators_(separators) {
    const auto line = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    progress_ = line("progress");
    total_ = line("total");
    problemCount_ = line("problemCount");
    stateLine_ = line("state");

    problemFiles_ = new QListWidget(this);
    problemFiles_->setObjectName(QStringLiteral("problemFiles"));
    problemFiles_->setMaximumWidth(widestLine());
    problemFiles_->setMaximumHeight(8 * fontMetrics().height());
    // The delegate shortens a long name to fit the row, so the list needs no horizontal scroll
    // bar.
    problemFiles_->setItemDelegate(new ProblemRowDelegate(problemFiles_));
    problemFiles_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    problemFiles_->hide(); // until a file has a problem
    const auto choose = [this](QListWidgetItem* item) {
        emit fileChosen(item->data(Qt::UserRole).toInt());
    };
    connect(problemFiles_, &QListWidget::itemClicked, this, choose);
    connect(problemFiles_, &QListWidget::itemActivated, this, choose);

    button_ = layOut(folder, {progress_, total_, problemCount_, problemFiles_, stateLine_},
                     tr("Cancel"), QStringLiteral("button"));
    // One button serves as Cancel and as OK: reject() stops a run under way and closes the box
    // otherwise.
    connect(button_, &QPushButton::clicked, this, &ExactTotalBox::reject);
    // Added after layOut(), so it stands left of Cancel.
    repairButton_ = addButton(tr("&Repair..."), QStringLiteral("repairButton"));
    repairButton_->hide(); // until the run has found a file to mend
    connect(repairButton_, &QPushButton::clicked, this, &ExactTotalBox::askToRepair);
    showProgress();
    setCursor(Qt::BusyCursor);
}

// The flag is shared, so a run that holds its own pointer can still read it once the box is gone.
ExactTotalBox::~ExactTotalBox() {
    stop_->store(true);
}

// Counts on calls in list order: the index of the latest file plus one is taken as the number of
// files read.
void ExactTotalBox::add(std::size_t index, const ExactFinding& finding) {
    if (state_ != State::Analysing) {
        return; // a file the run finished after the user had stopped it
    }
    const ExactResult& result = finding.result;
    totals_.add(result);
    done_ = index + 1;
    if (!result.problems.empty()) {
        const QString name = index < static_cast<std::size_t>(names_.size())
                                 ? names_[static_cast<qsizetype>(index)]
                                 : QString();
        auto* row = new QListWidgetItem(ProblemRow(name, result), problemFiles_);
        row->setData(Qt::UserRole, static_cast<int>(index));
        // The delegate splits the row at this length, counted in QChars from the front: 5 for
        // "a.mp3: truncated", which leaves ": truncated" as the part to keep whole.
        row->setData(kNameLengthRole, static_cast<int>(name.size()));
        row->setToolTip(row->text());
        problemFiles_->show();
        // The check on the index lets repair() look up the path later without one. The plan is
        // copied, so the entry does not depend on `finding` after this call.
        if (finding.mendable() && index < paths_.size()) {
            mendable_.push_back({.index = index, .plan = finding.repair.plan, .row = row});
        }
    }
    showProgress();
}

// Does nothing after a cancel, so that "Stopped after..." is not replaced by "Done.", nor during a
// repair begun since then.
void ExactTotalBox::finish() {
    if (state_ == State::Analysing) {
        ended(tr("Done."));
    }
}

// During a repair the box stays open however often this is called, as the state changes only in
// repairEnded().
void ExactTotalBox::reject() {
    if (running()) {
        cancel();
        return;
    }
    FramedBox::reject();
}

// QDialog answers a close by calling reject(), which would merely stop a run still going.
// Cancelling first ends an analysis, so that reject() then closes the box. A repair is still under
// way after cancel(), so the box stays open until it has ended.
void ExactTotalBox::closeEvent(QCloseEvent* event) {
    if (running()) {
        cancel();
    }
    FramedBox::closeEvent(event);
}

// Called only while something runs. An analysis counts as ended at once, without waiting for its
// thread, and add() drops what still arrives; a repair ends later, through repairEnded().
void ExactTotalBox::cancel() {
    if (state_ == State::Repairing) {
        // The file under way is mended to its end: the run ends once it is done.
        repairRun_->stop();
        // The disabled button also tells repairDone() to leave the "Stopping..." line in place;
        // ended() enables it again.
        button_->setEnabled(false);
        stateLine_->setText(tr("Stopping after the file under way..."));
        return;
    }
    stop_->store(true);
    ended(tr("Stopped after %1 of %2 files.").arg(done_).arg(names_.size()));
}

void ExactTotalBox::showProgress() {
    // Each count says what it counts: the files read of those listed, and of those read, the
    // ones whose audio the total adds up.
    progress_->setText(tr("Files read: %1 of %2").arg(done_).arg(names_.size()));
    const std::int64_t total = totals_.milliseconds();
    total_->setText(
        tr("Exact total: %1 (%2 ms) over %3 files with audio")
            .arg(QString::fromStdString(ExactClock(total, separators_.time, separators_.decimal)))
            .arg(total)
            .arg(totals_.measuredFiles()));
    problemCount_->setText(WithoutLineEnd(totals_.ProblemsLine()));
}

void ExactTotalBox::ended(const QString& how) {
    state_ = State::Ended;
    unsetCursor();
    stateLine_->setText(how);
    button_->setText(tr("OK"));
    button_->setEnabled(true);
    // Files found before a stop can be mended too, and those a stopped repair did not reach are
    // offered again.
    repairButton_->setVisible(!untried().empty());
}

// A file is left out once a repair has tried it, even if it was not mended.
std::vector<ExactTotalBox::Mendable*> ExactTotalBox::untried() {
    std::vector<Mendable*> files;
    for (Mendable& file : mendable_) {
        if (!file.tried) {
            files.push_back(&file);
        }
    }
    return files;
}

void ExactTotalBox::askToRepair() {
    const std::vector<Mendable*> listed = untried();
    if (listed.empty() || running()) {
        return;
    }
    std::vector<RepairPlan> plans;
    for (const Mendable* file : listed) {
        plans.push_back(file->plan);
    }
    const auto count = static_cast<int>(listed.size());
    const QString files = count == 1 ? tr("Repair 1 file?") : tr("Repair %1 files?").arg(count);
    const QString question =
        files + tr("\n\nThe repair would mend %1.\nEach original is kept beside it as NAME.bak.")
                    .arg(QString::fromStdString(RepairsText(plans)));
    // The answer comes through a callback, so repair() checks the state and gathers the files
    // again rather than rely on `listed`.
    AskToRepair(this, question, [this] { repair(); });
}

void ExactTotalBox::repair() {
    if (running()) {
        return;
    }
    repairing_ = untried();
    if (repairing_.empty()) {
        return;
    }
    std::vector<std::string> paths;
    for (const Mendable* file : repairing_) {
        // Same order as repairing_, so that a position reported by the run finds its entry there.
        paths.push_back(paths_[file->index]);
    }
    state_ = State::Repairing;
    setCursor(Qt::BusyCursor);
    mended_ = 0;
    repaired_ = 0;
    repairButton_->hide();
    button_->setText(tr("Cancel"));
    delete repairRun_; // the run before, if any: it has ended
    repairRun_ = new RepairRun(std::move(paths), this);
    repairRun_->setObjectName(QStringLiteral("repairRun"));
    // Connected before start(), so that no result is missed.
    connect(repairRun_, &RepairRun::fileRepaired, this, &ExactTotalBox::repairDone);
    connect(repairRun_, &RepairRun::finished, this, &ExactTotalBox::repairEnded);
    stateLine_->setText(tr("Files repaired: %1 of %2").arg(0).arg(repairing_.size()));
    repairRun_->start();
}

// `position` counts within this repair, while file.index counts in the whole list: with files 2
// and 5 under repair, position 1 is file 5, and 5 is what the signal carries.
void ExactTotalBox::repairDone(int position, const RepairOutcome& outcome) {
    Mendable& file = *repairing_[static_cast<std::size_t>(position)];
    file.tried = true;
    ++repaired_;
    const bool mended = outcome.kind == RepairOutcome::Kind::Mended;
    mended_ += mended ? 1 : 0;
    const QString what = mended ? tr("mended") : QString::fromStdString(RepairText(outcome));
    // Added at the end, so the stored name length still holds: "a.mp3: truncated" becomes "a.mp3:
    // truncated [mended]".
    file.row->setText(file.row->text() + QStringLiteral(" [") + what + QLatin1Char(']'));
    file.row->setToolTip(file.row->text());
    if (state_ == State::Repairing && button_->isEnabled()) {
        stateLine_->setText(tr("Files repaired: %1 of %2").arg(repaired_).arg(repairing_.size()));
    }
    if (mended) {
        emit fileRepaired(static_cast<int>(file.index));
    }
}

// Fewer files tried than listed means the run was stopped: 3 tried of 5 with 2 mended gives
// "Stopped after 3 of 5 files: 2 mended." A stop during the last file leaves none untried, so the
// "Mended" line is shown.
void ExactTotalBox::repairEnded() {
    const auto count = static_cast<int>(repairing_.size());
    ended(
        repaired_ < count
            ? tr("Stopped after %1 of %2 files: %3 mended.").arg(repaired_).arg(count).arg(mended_)
            : tr("Mended %1 of %2 files.").arg(mended_).arg(count));
}

} // namespace quaverly
