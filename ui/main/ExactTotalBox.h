#pragma once

#include "ExactText.h"
#include "Formatting.h"
#include "FramedBox.h"

#include <QStringList>
#include <atomic>
#include <cstddef>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;

namespace quaverly {

// The exact total of a folder's files as it runs: how many files are done, the running total,
// the files that have problems, and Cancel (or Escape) to stop the run. It does not wait: the
// window stays in use.
class ExactTotalBox : public FramedBox {
    Q_OBJECT
public:
    // `names` are the files' shown names, in list order.
    ExactTotalBox(const QString& folder, const QStringList& names, const Separators& separators,
                  QWidget* parent);
    // Stops the run: a box closed with its window leaves no file being read.
    ~ExactTotalBox() override;

    // What the run reads: it ends once this is set.
    [[nodiscard]] const std::shared_ptr<std::atomic<bool>>& stopRequest() const { return stop_; }

    // The run's results, in list order, and its end.
    void add(std::size_t index, const ExactResult& result);
    void finish();

    [[nodiscard]] bool running() const { return running_; }

signals:
    // The file of a problem row was chosen: `index` in the list the run was given.
    void fileChosen(int index);

protected:
    // Escape stops a run still going, and closes the box once it has ended.
    void reject() override;
    // Closed with the window, or by the window system, while it runs: the run stops.
    void closeEvent(QCloseEvent* event) override;

private:
    void cancel();
    void showProgress();
    void ended(const QString& how);

    QStringList names_;
    Separators separators_;
    ExactTotals totals_;
    std::size_t done_ = 0;
    bool running_ = true;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);

    QLabel* progress_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* problemCount_ = nullptr;
    QListWidget* problemFiles_ = nullptr;
    QLabel* state_ = nullptr;
    QPushButton* button_ = nullptr;
};

} // namespace quaverly
