/*
 * Checks when a Label's visible text follows its caption: at once by default, and possibly later
 * with coalescing on, where Caption() still returns the newest value immediately.
 */
#include "Label.h"

#include <QTest>
#include <gtest/gtest.h>

namespace quaverly {
namespace {

TEST(CaptionLabel, ShowsALoneCaptionAtOnce) {
    Label label(QStringLiteral("Time"));
    label.setAutoSize(true);

    label.setCaption(QStringLiteral("Total Time: 0:00:04:09"));

    EXPECT_EQ(label.Caption(), "Total Time: 0:00:04:09");
    EXPECT_EQ(label.text(), "Total Time: 0:00:04:09");
    // Auto-size has to widen the label with the new text, so the width is compared with the text's
    // own advance.
    EXPECT_GE(label.width(), label.fontMetrics().horizontalAdvance(label.text()));
}

TEST(CaptionLabel, ShowsEveryCaptionAtOnceUnlessCoalescing) {
    Label label;
    for (int i = 0; i < 3; ++i) {
        label.setCaption(QStringLiteral("caption %1").arg(i));
        EXPECT_EQ(label.text(), QStringLiteral("caption %1").arg(i));
    }
}

TEST(CaptionLabel, CoalescingShowsTheLastOfABurstWithinAFrame) {
    Label label;
    label.setAutoSize(true);
    label.setCoalescing(true);
    label.setCaption(QStringLiteral("first"));

    for (int i = 0; i < 1000; ++i) {
        label.setCaption(QStringLiteral("caption %1").arg(i));
        EXPECT_EQ(label.Caption(), QStringLiteral("caption %1").arg(i));
    }

    // Polls while events are processed, since text() may still hold an older caption after the
    // loop.
    QTRY_COMPARE(label.text(), QStringLiteral("caption 999"));
    EXPECT_GE(label.width(), label.fontMetrics().horizontalAdvance(label.text()));
}

} // namespace
} // namespace quaverly
