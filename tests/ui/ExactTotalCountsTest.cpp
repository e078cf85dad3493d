#include "ExactBoxes.h"
#include "Formatting.h"
#include "FrameHeader.h"
#include "LocaleSeparators.h"

#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quaverly::uitest {
namespace {

// A measured file of one second with the problem given.
ExactFinding MeasuredWith(ProblemCode code) {
    ExactFinding finding;
    finding.result.outcome = ExactOutcome::Measured;
    finding.result.ticks = exact::kTicksPerSecond;
    finding.result.milliseconds = 1000;
    Problem problem;
    problem.code = code;
    finding.result.problems.push_back(problem);
    return finding;
}

// The run hands over what it finished while the stop was on its way: the box counts none of it,
// and the run's end does not make a stopped run done.
TEST(ExactTotalCounts, StayWhereTheRunWasStopped) {
    const QStringList names{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"),
                            QStringLiteral("c.mp3")};
    ExactTotalBox box(QStringLiteral("folder"), names, {"a.mp3", "b.mp3", "c.mp3"},
                      SystemSeparators(), nullptr);
    box.add(0, MeasuredWith(ProblemCode::Truncated));
    const QString total = LineOf(box, "total");
    ASSERT_EQ(LineOf(box, "problemCount"), "Files with problems: 1 of 1");

    QTest::keyClick(&box, Qt::Key_Escape);
    box.add(1, MeasuredWith(ProblemCode::JunkInAudio));
    box.finish();

    EXPECT_FALSE(box.running());
    EXPECT_EQ(LineOf(box, "progress"), "Files read: 1 of 3");
    EXPECT_EQ(LineOf(box, "total"), total);
    EXPECT_EQ(LineOf(box, "problemCount"), "Files with problems: 1 of 1");
    EXPECT_EQ(LineOf(box, "state"), "Stopped after 1 of 3 files.");
}

} // namespace
} // namespace quaverly::uitest
