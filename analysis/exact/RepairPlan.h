#pragma once

#include "ByteFields.h"
#include "ExactResult.h"
#include "InputFile.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace quaverly {

// A piece of the repaired file: a span of the input copied as it is, or bytes in its place.
struct RepairPiece {
    ByteSpan copy;
    std::vector<std::uint8_t> bytes; // written instead of `copy` when not empty
};

// A field of the Xing or Info frame rewritten: "frames", "bytes", "seek table", "padding"; or
// "Xing frame", put before the first frame of a stream that had none (`to` its bytes).
struct FieldChange {
    std::string_view field;
    std::int64_t from = 0;
    std::int64_t to = 0;
};

// What a repair changes, and what it cannot mend. It only ever drops bytes that belong to no
// frame and no tag (and a last frame cut short), rewrites the Xing or Info frame's counts and
// seek table, the LAME padding after a cut, and the LAME tag's own CRC, and puts a Xing frame
// before a stream of a varying bit rate that has none: every frame it keeps stays byte for byte
// and in order, every tag too.
struct RepairPlan {
    std::vector<ProblemCode> mended; // in the order of the codes
    std::vector<ProblemCode> left;   // what the repair cannot mend
    std::vector<RepairPiece> pieces; // the repaired file, in order
    std::int64_t removedBytes = 0;
    std::vector<FieldChange> changes;
    std::int64_t lastFrameEnd = 0; // where the last whole frame ends in the repaired file

    [[nodiscard]] bool writes() const { return removedBytes > 0 || !changes.empty(); }
};

// The repair of a file from its whole-file analysis with its layout (ExactOptions::layout), the
// bytes of its Xing or Info frame (empty where it has none) and its length. A file that was not
// measured, or whose layout is not known, is left as it is.
[[nodiscard]] RepairPlan PlanRepair(const ExactResult& analysis, exact::Bytes tagFrame,
                                    std::int64_t fileLength);

// Writes the repaired file through `sink`, the input's spans read a block at a time. False when
// a read of the input comes back short (it changed, or failed) or the sink takes no more.
[[nodiscard]] bool WriteRepair(InputFile& input, const RepairPlan& plan,
                               const std::function<bool(exact::Bytes)>& sink);

} // namespace quaverly
