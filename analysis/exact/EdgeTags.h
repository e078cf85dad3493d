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

// The size of the ID3v2 tag that starts at the offset, as Id3v2TagSize gives it, but with the
// footer only where one was written: a writer may set the flag and leave the footer out.
// Reads the window, so spans taken from it before may no longer be valid.
[[nodiscard]] std::optional<std::int64_t> Id3v2TagSizeAt(Window& window, std::int64_t offset);

// The size of an ID3v2, APE (with its header) or ID3v1 tag that starts at the offset and ends
// by `end`, 0 when none does: tags that stand between frames, or after the last.
[[nodiscard]] std::int64_t InAudioTagSize(Window& window, std::int64_t offset, std::int64_t end);

// The ID3v2 and APE tags at the start of a file.
struct LeadingTags {
    std::int64_t audioStart = 0;         // where the audio is looked for
    std::optional<std::int64_t> lastTag; // the last tag's offset, when it is an ID3v2 tag
    std::int64_t lastTagSize = 0;        // as it declares itself
    bool sizeImpossible = false;         // the last tag claims to run past the end
    // The first tag whose flag promises a footer it lacks, and the bytes it takes: its declared
    // size is wrong by the footer's.
    struct Tag {
        std::int64_t offset = 0;
        std::int64_t size = 0;
    };
    std::optional<Tag> footerMissing;
};

// Skips ID3v2 tags and APE tags with a header at the start, one after another. An ID3v2 tag
// that claims to run past `end` has an impossible size: the audio is then looked for right
// after its header.
[[nodiscard]] LeadingTags SkipLeadingTags(Window& window, std::int64_t end);

// Where the audio ends: before every tag that ends the file, in whichever order they come
// (ID3v1 with or without the enhanced tag before it, APE, ID3v2 with a footer, Lyrics3 v1 and v2).
// A tag that would reach back past `start` ends the peeling: its size cannot be true.
[[nodiscard]] std::int64_t AudioEnd(TailWindow& tail, std::int64_t start, std::int64_t length);

} // namespace quaverly::exact
