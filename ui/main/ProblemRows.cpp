/*
 * Draws a problem row so that a narrow list shortens the file's name and not the problems after
 * it. The delegate reads the name's length from the item's data, measures the room the style
 * leaves, and lets the style draw the fitted text.
 */
#include "ProblemRows.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace quaverly {
namespace {

const QStyle* StyleOf(const QStyleOptionViewItem& option) {
    return option.widget != nullptr ? option.widget->style() : QApplication::style();
}

// The width the style leaves for the text of an item, inside its margins.
int TextRoom(const QStyleOptionViewItem& item) {
    const QStyle* style = StyleOf(item);
    // The style keeps this margin on both sides of the text; if it were left out, a row could be
    // fitted too wide and be cut again at its end.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget).width() -
           2 * margin;
}

} // namespace

QString FittedProblemRow(const QString& row, int nameLength, const QFontMetrics& metrics,
                         int room) {
    // With room for 200 and a rest of 120, the name gets 80; with a rest of 195 and an ellipsis of
    // 10, it gets 10.
    const QString rest = row.mid(nameLength);
    const QString ellipsis(QChar(0x2026));
    // Never nothing: the ellipsis at least says that a name was there.
    const int nameRoom =
        std::max(metrics.horizontalAdvance(ellipsis), room - metrics.horizontalAdvance(rest));
    return metrics.elidedText(row.left(nameLength), Qt::ElideMiddle, nameRoom) + rest;
}

void ProblemRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // Must follow initStyleOption(), which fills in the full text.
    item.text = FittedProblemRow(item.text, index.data(kNameLengthRole).toInt(),
                                 QFontMetrics(item.font), TextRoom(item));
    StyleOf(item)->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
}

QSize ProblemRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // Measured without the name, so a long name does not make the row ask for more width.
    item.text = item.text.mid(index.data(kNameLengthRole).toInt());
    return StyleOf(item)->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), item.widget);
}

} // namespace quaverly
