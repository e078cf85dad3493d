#pragma once

#include "EdgeTags.h"
#include "Findings.h"
#include "FrameWalk.h"
#include "ReadWindow.h"

namespace quaverly::exact {

// Says what lies between the tags at the start and the first frame, when anything does: a tag
// whose declared size is too small (its own frames run on) or too big (frames that start inside
// it lead to the first frame found), or else junk. `tagsInGap` are tags the search passed over.
void ExamineLeadingGap(Window& window, const LeadingTags& leading, std::int64_t audioStart,
                       const Located& first, const Tally& tagsInGap, Findings& findings);

} // namespace quaverly::exact
