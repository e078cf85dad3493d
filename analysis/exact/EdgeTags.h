#pragma once

#include "InputFile.h"
#include "ReadWindow.h"

#include <cstdint>

namespace quaverly::exact {

// Skips ID3v2 tags at the start, one after another: the size from the tag header, plus the
// header and, when its flag says so, the footer.
[[nodiscard]] std::int64_t SkipLeadingTags(Window& window);

// Where the audio ends: before every tag that ends the file, in whichever order they come.
[[nodiscard]] std::int64_t AudioEnd(InputFile& file, std::int64_t start, std::int64_t length);

} // namespace quaverly::exact
