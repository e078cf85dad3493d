#pragma once

#include "ExactRuns.h"
#include "Formatting.h"
#include "LinesBox.h"

#include <atomic>
#include <memory>
#include <string>

class QCloseEvent;
class QProgressBar;
class QTimer;
class QPushButton;

namespace quaverly {

// The exact analysis of one file. It shows at once, while the file is read on a worker thread,
// with a bar of the share read so far and Cancel (or Escape), which stops the read within a block;
// then the file's lines and problems, and Repair... where a repair can mend one of them. The repair
// asks first, runs on a worker thread and then shows the file's new analysis. It does not wait: the
// window stays in use.
class ExactFileBox : public LinesBox {
    Q_OBJECT
public:
    // `path` is the file's native path, `name` its shown name. The analysis starts at once.
    ExactFileBox(const QString& name, const std::string& path, const Separators& separators,
                 QWidget* parent);
    // The read under way stops; a repair under way is written to its end, the analysis after it
    // stops.
    ~ExactFileBox() override;

    // The analysis or a repair is under way.
    [[nodiscard]] bool running() const { return running_; }
    // Stops the analysis under way: the box then says it stopped.
    void cancel();

signals:
    // The file was rewritten.
    void repaired();

protected:
    // OK, Enter and Escape stop an analysis still going, and close the box once it has ended.
    void done(int result) override;
    // Closed with the window, or by the window system, while it reads: the read stops.
    void closeEvent(QCloseEvent* event) override;

private:
    void analyse();
    void askToRepair();
    void repair();
    void showFinding(const ExactFinding& finding, const QString& before);
    void setRunning(bool running);
    void showProgress();

    static constexpr int kProgressMilliseconds = 100;

    QString name_;
    std::string path_;
    ExactFinding finding_;
    Separators separators_;
    bool running_ = false;
    QProgressBar* busy_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    QPushButton* repairButton_ = nullptr;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<ExactProgress> progress_ = std::make_shared<ExactProgress>();
};

} // namespace quaverly
