/*
 * Shows a folder run's progress and lets the user stop it. The worker's results arrive through
 * add, which updates the totals and lists files with problems, and finish marks the end. The box
 * starts out running and ends once, by finish or by cancel; after that its button reads OK and
 * closes it. The stop flag is the one thing shared with the worker.
 */
#include "ExactTotalBox.h"

#include "CommandButton.h"

#include <QLabel>
#include <QListWidget>

namespace quaverly {
namespace {

// "name: truncated, junk-after-audio"
QString ProblemRow(const QString& name, const ExactResult& result) {
    QStringList codes;
    for (const Problem& problem : result.problems) {
        const std::string_view code = ProblemCodeName(problem.code);
        codes << QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size()));
    }
    return name + QStringLiteral(": ") + codes.join(QStringLiteral(", "));
}

// A label would show the line's closing newline as an empty line below it; just one is removed.
QString WithoutLineEnd(const std::string& line) {
    QString shown = QString::fromStdString(line);
    if (shown.endsWith(QLatin1Char('\n'))) {
        shown.chop(1);
    }
    return shown;
}

} // namespace

ExactTotalBox::ExactTotalBox(const QString& folder, const QStringList& names,
                             const Separators& separators, QWidget* parent)
    : FramedBox(tr("Exact total"), parent), names_(names), separators_(separators) {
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
    state_ = line("state");

    problemFiles_ = new QListWidget(this);
    problemFiles_->setObjectName(QStringLiteral("problemFiles"));
    problemFiles_->setMaximumWidth(widestLine());
    problemFiles_->setMaximumHeight(8 * fontMetrics().height());
    problemFiles_->setTextElideMode(Qt::ElideMiddle);
    // A hidden widget takes no room in the layout, so the box grows when the first problem row
    // shows the list.
    problemFiles_->hide(); // until a file has a problem
    const auto choose = [this](QListWidgetItem* item) {
        emit fileChosen(item->data(Qt::UserRole).toInt());
    };
    connect(problemFiles_, &QListWidget::itemClicked, this, choose);
    connect(problemFiles_, &QListWidget::itemActivated, this, choose);

    button_ = layOut(folder, {progress_, total_, problemCount_, problemFiles_, state_},
                     tr("Cancel"), QStringLiteral("button"));
    connect(button_, &QPushButton::clicked, this, &ExactTotalBox::reject);
    showProgress();
}

ExactTotalBox::~ExactTotalBox() {
    // The flag is held by shared pointer, so a worker with its own copy can still read it after
    // the box is gone.
    stop_->store(true);
}

void ExactTotalBox::add(std::size_t index, const ExactResult& result) {
    // Dropping late results keeps the totals in step with the count in the "Stopped after" text.
    if (!running_) {
        return; // a file the run finished after the user had stopped it
    }
    totals_.add(result);
    // Counts right only because results come in list order: index 4 means that five files are
    // done.
    done_ = index + 1;
    if (!result.problems.empty()) {
        const QString name = index < static_cast<std::size_t>(names_.size())
                                 ? names_[static_cast<qsizetype>(index)]
                                 : QString();
        auto* row = new QListWidgetItem(ProblemRow(name, result), problemFiles_);
        // The row keeps the file's place in the list, since rows exist only for files with
        // problems and their own numbers differ from it.
        row->setData(Qt::UserRole, static_cast<int>(index));
        row->setToolTip(row->text());
        problemFiles_->show();
    }
    showProgress();
}

void ExactTotalBox::finish() {
    // The run also reports its end after a cancel; the check keeps the "Stopped after" text from
    // turning into "Done."
    if (running_) {
        ended(tr("Done."));
    }
}

// The button comes here as well as Escape: the first press stops the run and leaves the box open
// with its partial total, the next one closes it.
void ExactTotalBox::reject() {
    if (running_) {
        cancel();
        return;
    }
    FramedBox::reject();
}

void ExactTotalBox::closeEvent(QCloseEvent* event) {
    if (running_) {
        // Cancel before the base class, whose closeEvent calls reject: with the run still marked
        // as going, reject would only cancel and the box would stay open.
        cancel();
    }
    FramedBox::closeEvent(event);
}

void ExactTotalBox::cancel() {
    stop_->store(true);
    ended(tr("Stopped after %1 of %2 files.").arg(done_).arg(names_.size()));
}

void ExactTotalBox::showProgress() {
    progress_->setText(tr("Files done: %1 of %2").arg(done_).arg(names_.size()));
    total_->setText(WithoutLineEnd(totals_.Line(separators_)));
    problemCount_->setText(WithoutLineEnd(totals_.ProblemsLine()));
}

void ExactTotalBox::ended(const QString& how) {
    running_ = false;
    state_->setText(how);
    button_->setText(tr("OK"));
}

} // namespace quaverly
