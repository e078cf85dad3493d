#pragma once

#include <QElapsedTimer>
#include <QLabel>

namespace quaverly {

// A label whose caption is replaced whole; with auto-size it grows to fit its text.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString& caption = {}, QWidget* parent = nullptr);

    void setAutoSize(bool autoSize);
    // The caption's colour.
    void setForeColor(const QColor& colour);
    // For a caption rewritten many times a second (a totals run over thousands of files): it
    // reaches the screen at most once a display frame, the last one always, since drawing each
    // would cost more than analysing the file. Caption() answers the last caption at once.
    void setCoalescing(bool coalescing) { coalescing_ = coalescing; }
    [[nodiscard]] QString Caption() const { return caption_; }
    void setCaption(const QString& caption);

signals:
    void MouseDown(int button, int shift, float x, float y);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showCaption();

    QString caption_;
    bool autoSize_ = false;
    bool coalescing_ = false;
    bool showPending_ = false;
    QElapsedTimer sinceShown_;
};

} // namespace quaverly
