#pragma once

#include <QPixmap>
#include <QWidget>

namespace quaverly {

// Mouse button codes of MouseDown: 1 left, 2 right, 4 middle.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

[[nodiscard]] int ButtonCode(Qt::MouseButton button);
[[nodiscard]] int ShiftCode(Qt::KeyboardModifiers modifiers);

// A picture placed in twips. Without stretch it takes its picture's natural size (a picture drawn
// for a high-density screen: the size it covers there); with stretch it keeps the size it is
// given and scales the picture to it. Positions are single-precision twips, as the layout
// computes them; the widget sits on the nearest pixels. The picture's pixels are drawn whole at
// any scale, never blended with their neighbours, so that the frame's bands stay sharp and the
// pieces that continue one another agree at their seams.
class ImageControl : public QWidget {
    Q_OBJECT
public:
    explicit ImageControl(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    void setStretch(bool stretch);

    [[nodiscard]] float Left() const { return left_; }
    [[nodiscard]] float Top() const { return top_; }
    [[nodiscard]] float Width() const { return width_; }
    [[nodiscard]] float Height() const { return height_; }
    void setLeft(float twips);
    void setTop(float twips);
    void setWidth(float twips);
    void setHeight(float twips);
    void setPlace(float left, float top, float width, float height);

signals:
    void Click();
    void MouseDown(int button, int shift, float x, float y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyGeometry();

    QPixmap picture_;
    float left_ = 0;
    float top_ = 0;
    float width_ = 0;
    float height_ = 0;
    bool stretch_ = false;
    bool pressed_ = false;
};

} // namespace quaverly
