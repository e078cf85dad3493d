#pragma once

#include "EdgeTags.h"
#include "Findings.h"
#include "FrameWalk.h"
#include "ReadWindow.h"

#include <cstdint>
#include <optional>

namespace quaverly::exact {

// Says what lies between the tags at the start and the first frame, when anything does: a tag
// whose declared size is too small (its own frames run on) or too big (frames that start inside
// it lead to the first frame found), or else junk; and a tag whose footer is missing.
// `tagsInGap` are tags the search passed over. Gives where the audio truly starts when the tag
// was too big: the first frames lie inside it.
[[nodiscard]] std::optional<std::int64_t>
ExamineLeadingGap(Window& window, const LeadingTags& leading, std::int64_t audioStart,
                  const Located& first, const Tally& tagsInGap, Findings& findings);

} // namespace quaverly::exact
