/*
 * Measures windows by their whole frames and tries six places in a fixed order, moving the box to
 * the first that fits.
 */
#include "BoxPlacement.h"

#include <QScreen>
#include <QWidget>
#include <vector>

namespace quaverly {
namespace {

constexpr int kGap = 8;

} // namespace

void MoveOff(QWidget* box, const QRect& uncovered) {
    const QRect now = box->frameGeometry();
    if (!now.intersects(uncovered) || box->screen() == nullptr) {
        return;
    }
    const QRect screen = box->screen()->availableGeometry();
    // A box without a parent counts as its own owner, so the first two places then lie beside
    // itself.
    const QWidget* owner = box->parentWidget() != nullptr ? box->parentWidget()->window() : box;
    const QRect window = owner->frameGeometry();
    // right() is the last column inside: a window at 100 and 300 wide ends at 399, so the box
    // starts at 408.
    const std::vector<QPoint> places{
        {window.right() + 1 + kGap, now.top()},
        {window.left() - kGap - now.width(), now.top()},
        {uncovered.right() + 1 + kGap, now.top()},
        {uncovered.left() - kGap - now.width(), now.top()},
        {now.left(), uncovered.bottom() + 1 + kGap},
        {now.left(), uncovered.top() - kGap - now.height()},
    };
    for (const QPoint& place : places) {
        const QRect there(place, now.size());
        if (screen.contains(there) && !there.intersects(uncovered)) {
            box->move(place); // the frame's corner, as frameGeometry counts it
            return;
        }
    }
}

} // namespace quaverly
