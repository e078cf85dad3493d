#pragma once

#include "ExactRuns.h"
#include "ExactText.h"
#include "Formatting.h"
#include "FramedBox.h"
#include "RepairPlan.h"

#include <QStringList>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace quaverly {

class RepairRun;

// The exact total of a folder's files as it runs: how many files are done, the running total,
// the files that have problems, and Cancel (or Escape) to stop the run. Once it has ended,
// Repair... mends the listed files that a repair can mend, after one question, with the same
// progress and Cancel. It does not wait: the window stays in use.
class ExactTotalBox : public FramedBox {
    Q_OBJECT
public:
    // `names` are the files' shown names and `paths` their native paths, in list order.
    ExactTotalBox(const QString& folder, const QStringList& names, std::vector<std::string> paths,
                  const Separators& separators, QWidget* parent);
    // Stops the run: a box closed with its window leaves no file being read.
    ~ExactTotalBox() override;

    // What the run reads: it ends once this is set.
    [[nodiscard]] const std::shared_ptr<std::atomic<bool>>& stopRequest() const { return stop_; }

    // The run's results, in list order, and its end.
    void add(std::size_t index, const ExactFinding& finding);
    void finish();

    // The analysis or the repair is under way.
    [[nodiscard]] bool running() const { return state_ != State::Ended; }

signals:
    // The file of a problem row was chosen: `index` in the list the run was given.
    void fileChosen(int index);
    // The file at `index` was rewritten.
    void fileRepaired(int index);

protected:
    // Escape stops a run still going, and closes the box once it has ended.
    void reject() override;
    // Closed with the window, or by the window system, while it runs: the run stops.
    void closeEvent(QCloseEvent* event) override;

private:
    enum class State { Analysing, Repairing, Ended };

    // A listed file that a repair can mend, as the run found it.
    struct Mendable {
        std::size_t index = 0;
        RepairPlan plan;
        QListWidgetItem* row = nullptr;
        bool tried = false;
    };

    void cancel();
    void showProgress();
    void ended(const QString& how);
    void askToRepair();
    void repair();
    void repairDone(int position, const RepairOutcome& outcome);
    void repairEnded();
    [[nodiscard]] std::vector<Mendable*> untried();

    QStringList names_;
    std::vector<std::string> paths_;
    Separators separators_;
    ExactTotals totals_;
    std::size_t done_ = 0;
    State state_ = State::Analysing;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    std::vector<Mendable> mendable_;
    std::vector<Mendable*> repairing_; // in the order of the repair's run
    int mended_ = 0;
    int repaired_ = 0; // tried, mended or not
    RepairRun* repairRun_ = nullptr;

    QLabel* progress_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* problemCount_ = nullptr;
    QListWidget* problemFiles_ = nullptr;
    QLabel* stateLine_ = nullptr;
    QPushButton* button_ = nullptr;
    QPushButton* repairButton_ = nullptr;
};

} // namespace quaverly
