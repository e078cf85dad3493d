#include "ExactFileBox.h"

#include "CommandButton.h"
#include "ExactText.h"
#include "ProblemText.h"
#include "RepairQuestion.h"
#include "RepairText.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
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

ExactFileBox::ExactFileBox(const QString& name, const std::string& path, ExactFinding finding,
                           const Separators& separators, QWidget* parent)
    : LinesBox(tr("Exact analysis"), name, QString(), parent), name_(name), path_(path),
      separators_(separators) {
    repairButton_ = addButton(tr("&Repair..."), QStringLiteral("repairButton"));
    connect(repairButton_, &QPushButton::clicked, this, &ExactFileBox::askToRepair);
    showFinding(finding, QString());
    finding_ = std::move(finding);
}

ExactFileBox::~ExactFileBox() {
    stop_->store(true);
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
