#pragma once

#include <QStyledItemDelegate>

class QFontMetrics;

namespace quaverly {

// The row of the problem list holds how many of its characters are the file's name.
inline constexpr int kNameLengthRole = Qt::UserRole + 1;

// A row "NAME: codes" as it fits `room` pixels: the name elided in the middle, the rest whole
// (where even that does not fit, the name shrinks to its ellipsis).
[[nodiscard]] QString FittedProblemRow(const QString& row, int nameLength,
                                       const QFontMetrics& metrics, int room);

// Draws each row of the problem list fitted to the list's width, so that the codes are always
// in sight, and asks no more width than the codes take: the list never scrolls sideways.
class ProblemRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const override;
};

} // namespace quaverly
