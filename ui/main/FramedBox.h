#pragma once

#include <QDialog>
#include <initializer_list>

class QHBoxLayout;
class QLabel;

namespace quaverly {

class CommandButton;

// The look every box of the main window shares: the window's font and background, a border in
// the frame's blue, and a width no larger than the screen it opens on.
class FramedBox : public QDialog {
    Q_OBJECT
public:
    FramedBox(const QString& title, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

    // The widest a line of the box may be on its screen, inside its margins.
    [[nodiscard]] int widestLine() const;

    // A name on one line, elided in the middle where it is too wide; the whole name in its
    // tooltip.
    [[nodiscard]] QLabel* nameLine(const QString& name);

    // Lays the box out as every box is: the name, a blank line, the widgets one under another,
    // and one button on the right in the main window's style, which takes the focus.
    CommandButton* layOut(const QString& name, std::initializer_list<QWidget*> shown,
                          const QString& buttonText, const QString& buttonName);

    // Another button in the same style, left of those laid out before it; it leaves the focus
    // where it is.
    CommandButton* addButton(const QString& text, const QString& name);

private:
    QHBoxLayout* buttons_ = nullptr;
};

} // namespace quaverly
