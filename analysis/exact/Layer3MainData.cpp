#include "Layer3MainData.h"

#include <algorithm>

namespace quaverly::exact {
namespace {

// Room for the longest frame of any fixed bit rate: the buffer grows past it only for free format.
constexpr std::size_t kRoom = Layer3MainData::kFarthestBack + 2048;

} // namespace

Layer3MainData::Layer3MainData() {
    bytes_.reserve(kRoom);
}

Bytes Layer3MainData::append(Bytes frameMainData) {
    kept_ = std::min(bytes_.size(), kFarthestBack);
    bytes_.erase(bytes_.begin(), bytes_.end() - static_cast<std::ptrdiff_t>(kept_));
    bytes_.insert(bytes_.end(), frameMainData.begin(), frameMainData.end());
    return bytes_;
}

} // namespace quaverly::exact
