#pragma once

#include "FramedBox.h"

class QLabel;

namespace quaverly {

// A box that names a file or folder and shows lines of text about it, and an OK button; OK,
// Enter and Escape close it. It does not wait: the window stays in use.
class LinesBox : public FramedBox {
    Q_OBJECT
public:
    LinesBox(const QString& title, const QString& name, const QString& lines, QWidget* parent);

    // Shows other lines in place of those shown.
    void setLines(const QString& lines);

    // The whole name, an empty line and the lines.
    [[nodiscard]] QString text() const;

protected:
    [[nodiscard]] CommandButton* okButton() const { return ok_; }
    // Another widget under the lines, above the buttons.
    void addBelowLines(QWidget* widget);

private:
    QString name_;
    QLabel* lines_ = nullptr;
    CommandButton* ok_ = nullptr;
};

} // namespace quaverly
