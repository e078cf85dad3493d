#include "HandOver.h"

#include <utility>

namespace quaverly {
namespace {

thread_local HandOver* current = nullptr;

} // namespace

HandOver::HandOver(std::string name, std::optional<OpenedAhead> file)
    : name_(std::move(name)), file_(std::move(file)), outer_(current) {
    current = this;
}

HandOver::~HandOver() {
    current = outer_;
    if (file_) {
        system::CloseFile(file_->file.handle);
    }
}

std::optional<OpenedAhead> HandOver::Take(const std::string& name) {
    HandOver* const handOver = current;
    if (handOver == nullptr || !handOver->file_ || handOver->name_ != name) {
        return std::nullopt;
    }
    return std::exchange(handOver->file_, std::nullopt);
}

} // namespace quaverly
