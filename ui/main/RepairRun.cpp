#include "RepairRun.h"

#include "ExactRuns.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

namespace quaverly {

RepairRun::RepairRun(std::vector<std::string> paths, QObject* parent)
    : QObject(parent), paths_(std::move(paths)) {
    file_ = new QFutureWatcher<RepairOutcome>(this);
    connect(file_, &QFutureWatcherBase::finished, this, &RepairRun::fileDone);
}

RepairRun::~RepairRun() {
    stopRead_->store(true);
}

void RepairRun::start() {
    if (running_) {
        return;
    }
    running_ = true;
    startNext();
}

void RepairRun::stop() {
    stopped_ = true; // seen once the file under way is done
}

void RepairRun::startNext() {
    if (stopped_ || next_ >= paths_.size()) {
        running_ = false;
        emit finished();
        return;
    }
    file_->setFuture(QtConcurrent::run(
        [path = paths_[next_], stop = stopRead_] { return RepairAfresh(path, *stop); }));
}

void RepairRun::fileDone() {
    const int position = static_cast<int>(next_++);
    emit fileRepaired(position, file_->result());
    startNext(); // after the signal: a stop asked for in its slots holds the next file back
}

} // namespace quaverly
