/*
 * Passes an already opened file to whichever code on the same thread next asks for it by name. A
 * thread-local pointer leads to the innermost living HandOver, and each one remembers the one it
 * hides. They must therefore be destroyed in reverse order of creation.
 */
#include "HandOver.h"

#include <utility>

namespace quaverly {
namespace {

thread_local HandOver* current = nullptr;

} // namespace

OpenedAhead::OpenedAhead(system::OpenedFile opened, std::vector<std::uint8_t> bytes)
    : file(opened), start(std::move(bytes)) {}

// The source is left with kNoFile, so only one destructor closes the handle.
OpenedAhead::OpenedAhead(OpenedAhead&& other) noexcept
    : file(std::exchange(other.file, system::OpenedFile{})), start(std::move(other.start)) {}

OpenedAhead& OpenedAhead::operator=(OpenedAhead&& other) noexcept {
    if (this != &other) {
        if (file.handle != system::kNoFile) {
            system::CloseFile(file.handle);
        }
        file = std::exchange(other.file, system::OpenedFile{});
        start = std::move(other.start);
    }
    return *this;
}

OpenedAhead::~OpenedAhead() {
    if (file.handle != system::kNoFile) {
        system::CloseFile(file.handle);
    }
}

HandOver::HandOver(std::string name, std::optional<OpenedAhead> file)
    : name_(std::move(name)), file_(std::move(file)), outer_(current) {
    current = this;
}

HandOver::~HandOver() {
    current = outer_;
}

std::optional<OpenedAhead> HandOver::Take(const std::string& name) {
    HandOver* const handOver = current;
    if (handOver == nullptr || handOver->name_ != name) {
        return std::nullopt;
    }
    // A plain move would leave the optional filled, and a second Take would get an entry without a
    // file.
    return std::exchange(handOver->file_, std::nullopt);
}

} // namespace quaverly
