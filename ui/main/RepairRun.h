#pragma once

#include "FileRepair.h"

#include <QObject>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

template <typename T> class QFutureWatcher;

namespace quaverly {

// Repairs files one after another, each read afresh and mended on a worker thread (RepairAfresh)
// while the window stays in use. A stop takes effect between two files: the file under way is
// mended to its end, never cut inside its write.
class RepairRun : public QObject {
    Q_OBJECT
public:
    RepairRun(std::vector<std::string> paths, QObject* parent);
    // Gone with its box: the file being read stops at its next block, but one being written is
    // written to its end.
    ~RepairRun() override;

    void start();
    // No further file is started.
    void stop();

    [[nodiscard]] bool running() const { return running_; }

signals:
    // The file at `position` of the run's list, and what its repair did.
    void fileRepaired(int position, const quaverly::RepairOutcome& outcome);
    void finished();

private:
    void startNext();
    void fileDone();

    std::vector<std::string> paths_;
    std::size_t next_ = 0;
    bool running_ = false;
    bool stopped_ = false;
    std::shared_ptr<std::atomic<bool>> stopRead_ = std::make_shared<std::atomic<bool>>(false);
    QFutureWatcher<RepairOutcome>* file_ = nullptr;
};

} // namespace quaverly
