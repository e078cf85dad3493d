#pragma once

#include "ByteFields.h"
#include "ReadWindow.h"
#include "TailWindow.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quaverly::exact {

constexpr std::size_t kId3v2HeaderSize = 10;

// The whole size of the ID3v2 tag whose header the bytes start with: header, body and, when
// its flag says so, footer. Nothing when they start no tag header.
[[nodiscard]] std::optional<std::int64_t> Id3v2TagSize(Bytes bytes);

// Skips ID3v2 tags at the start, one after another. A tag that claims to run past `end` has
// an impossible size: the audio is then looked for right after its header.
[[nodiscard]] std::int64_t SkipLeadingTags(Window& window, std::int64_t end);

// Where the audio ends: before every tag that ends the file, in whichever order they come
// (ID3v1, APE, ID3v2 with a footer, Lyrics3 v1 and v2). A tag that would reach back past
// `start` ends the peeling: its size cannot be true.
[[nodiscard]] std::int64_t AudioEnd(TailWindow& tail, std::int64_t start, std::int64_t length);

} // namespace quaverly::exact
