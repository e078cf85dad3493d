#pragma once

#include <QLabel>

namespace quaverly {

// A label whose caption is replaced whole; with auto-size it grows to fit its text.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString& caption = {}, QWidget* parent = nullptr);

    void setAutoSize(bool autoSize);
    [[nodiscard]] QString Caption() const { return text(); }
    void setCaption(const QString& caption);

signals:
    void MouseDown(int button, int shift, float x, float y);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool autoSize_ = false;
};

} // namespace quaverly
