#pragma once

#include "ByteFields.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quaverly::exact {

// The main-data bytes a frame may reach: the last earlier ones main_data_begin can point back
// to, then the frame's own.
class Layer3MainData {
public:
    static constexpr std::size_t kFarthestBack = 511;

    Layer3MainData();

    // The bytes kept from earlier frames followed by these; kept() of them come first.
    Bytes append(Bytes frameMainData);
    [[nodiscard]] std::size_t kept() const { return kept_; }

    void restart() {
        bytes_.clear();
        kept_ = 0;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t kept_ = 0;
};

} // namespace quaverly::exact
