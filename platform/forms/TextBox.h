#pragma once

#include <QPlainTextEdit>

namespace quaverly {

// A multi-line text box that keeps exactly the text written to it, carriage returns included,
// and shows it as lines. The user may edit it; the next write replaces it whole.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    [[nodiscard]] QString Text() const { return text_; }
    void setText(const QString& text);

private:
    void takeUserEdit();

    QString text_;
    bool writing_ = false;
};

} // namespace quaverly
