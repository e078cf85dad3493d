#pragma once

#include <QDialog>

class QLabel;

namespace quaverly {

// A small box of the windows' look that shows lines of text, each on one line, and an OK
// button; OK, Enter and Escape close it. It does not wait: the window stays in use.
class LinesBox : public QDialog {
    Q_OBJECT
public:
    LinesBox(const QString& title, const QString& lines, QWidget* parent);

    [[nodiscard]] QString text() const;

protected:
    // A border in the frame's blue, so that the box stands out from the window behind it.
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* lines_ = nullptr;
};

} // namespace quaverly
