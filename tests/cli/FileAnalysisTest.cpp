#include "FileAnalysis.h"

#include "Fixtures.h"
#include "HandOver.h"
#include "StreamFixtures.h"
#include "SystemCalls.h"

#include <gtest/gtest.h>
#include <string>

namespace quaverly::cli {
namespace {

using quaverly::testing::kL3At128k;
using quaverly::testing::Stream;
using quaverly::testing::TempFolder;

// Both analyses of a file read it through one open: a file handed over for the name is what
// each of them measures, where a second open of the name would find another file.
TEST(FileAnalysis, OpensTheFileOnceForBothAnalyses) {
    const TempFolder folder;
    const std::string handed = folder / "handed.mp3";
    const std::string named = folder / "named.mp3";
    Stream s128;
    s128.frames(kL3At128k, 417, 30).write(handed); // 128 kbit/s, 12510 bytes
    Stream s64;
    s64.frames("FF FB 50 C4", 208, 40).write(named); // 64 kbit/s mono, 8320 bytes
    for (const bool exact : {false, true}) {
        SCOPED_TRACE(exact ? "exact" : "estimate");
        const HandOver handOver(named,
                                OpenedAhead(system::OpenRegularFileForReading(handed).value(), {}));
        FileAnalysis slot;

        AnalyseFile(named, exact ? std::optional(ExactOptions{}) : std::nullopt, slot);

        EXPECT_TRUE(slot.verdict);
        EXPECT_EQ(slot.analyser.BitRate(), 128000);
        EXPECT_EQ(slot.fileBytes, 12510);
        ASSERT_EQ(slot.exact.has_value(), exact);
        if (exact) {
            EXPECT_EQ(slot.exact->frames, 30);
            EXPECT_FALSE(slot.failure.has_value());
        }
    }
}

} // namespace
} // namespace quaverly::cli
