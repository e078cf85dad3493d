/*
 * Builds a window's drawn frame out of pictures and a title label, and keeps it fitted to the
 * window's size. CreateSkinFrame makes the controls at their design places, stacks them and
 * installs an event filter, which calls LayoutFrame on later resizes and state changes. The filter
 * holds its own copy of the SkinFrame, a set of plain pointers; the window is the parent of the
 * controls and the filter, and deletes them. The layout reckons in twips, so the window's pixel
 * size is converted first.
 */
#include "SkinFrame.h"

#include "ImageControl.h"
#include "Label.h"
#include "Look.h"
#include "Pictures.h"
#include "Twips.h"

#include <QEvent>
#include <QWidget>
#include <QtGlobal>
#include <cmath>

namespace quaverly {
namespace {

// The close picture ends 100 twips inside the right edge; the minimise picture 50 twips to
// the left of the close picture.
constexpr float kCloseFromRight = 400;
constexpr float kMinimiseFromClose = 350;

ImageControl* CreateImage(QWidget* window, const char* name, const QPixmap& picture, bool stretch,
                          const FrameDesign::Place& at) {
    auto* image = new ImageControl(window);
    image->setObjectName(QString::fromLatin1(name));
    image->setStretch(stretch);
    image->setPlace(at.left, at.top, at.width, at.height);
    image->setPicture(picture);
    return image;
}

Label* CreateTitle(QWidget* window, const QString& title, const FrameDesign::Place& at) {
    auto* label = new Label(title, window);
    label->setObjectName(QStringLiteral("Label1"));
    // A label is placed in pixels by plain widget geometry, so its twips are converted here; the
    // casts drop any fraction of a twip.
    label->setGeometry(TwipsRect(static_cast<int>(at.left), static_cast<int>(at.top),
                                 static_cast<int>(at.width), static_cast<int>(at.height)));
    label->setFont(look::TitleFont());
    label->setAlignment(Qt::AlignCenter);
    label->setForeColor(look::kTitleWhite);
    return label;
}

// Gives null for Minimise when the design has no minimise picture; Stack relies on that to detect
// a bad design. A new FramePart needs a case here, or it ends at the final null too.
QWidget* Control(const SkinFrame& frame, FramePart part) {
    switch (part) {
    case FramePart::TitleLeft:
        return frame.TLeft;
    case FramePart::TitleMiddle:
        return frame.TMiddle;
    case FramePart::TitleRight:
        return frame.TRight;
    case FramePart::SideLeft:
        return frame.imgLeft;
    case FramePart::SideRight:
        return frame.imgRight;
    case FramePart::Bottom:
        return frame.imgBottom;
    case FramePart::Close:
        return frame.Normal_X;
    case FramePart::Minimise:
        return frame.Norm_Min;
    case FramePart::SmallIcon:
        return frame.smallIcon;
    case FramePart::Title:
        return frame.Label1;
    }
    return nullptr;
}

// A control the design leaves out of the list is not raised and stays behind those that are.
// Widgets created on the window after this call lie in front of the whole frame.
void Stack(const SkinFrame& frame, const FrameDesign& design) {
    // raise() brings a control to the front, so go from the back forwards.
    for (auto part = design.stackingFrontToBack.rbegin(); part != design.stackingFrontToBack.rend();
         ++part) {
        QWidget* control = Control(frame, *part);
        if (control == nullptr) {
            // Only the minimise picture can be missing: a design error, shown at the first start.
            qFatal("The frame's stacking names a minimise picture that the window does not have");
        }
        control->raise();
    }
}

float WindowTwips(int pixels) {
    return static_cast<float>(PixelsToTwips(pixels));
}

// Runs the frame layout on the window's Resize event and on every change of its state.
class LayoutOnResize : public QObject {
public:
    // As a child of the window, the filter lives exactly as long as the window needs it. It does
    // not lay out at once: the design's places hold until the first matching event.
    LayoutOnResize(const SkinFrame& frame, QWidget* window)
        : QObject(window), frame_(frame), window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ &&
            (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange)) {
            LayoutFrame(frame_, window_);
        }
        // False lets the event go on to the window, whose own handling of it must still run.
        return false;
    }

private:
    SkinFrame frame_;
    QWidget* window_;
};

} // namespace

SkinFrame CreateSkinFrame(QWidget* window, const FrameDesign& design, const QString& title) {
    SkinFrame frame;
    frame.TLeft = CreateImage(window, "TLeft", pictures::TitleLeft(), false, design.titleLeft);
    frame.TMiddle =
        CreateImage(window, "TMiddle", pictures::TitleMiddle(), true, design.titleMiddle);
    frame.TRight = CreateImage(window, "TRight", pictures::TitleRight(), false, design.titleRight);
    frame.imgLeft = CreateImage(window, "imgLeft", pictures::SideBorder(), true, design.sideLeft);
    frame.imgRight =
        CreateImage(window, "imgRight", pictures::SideBorder(), true, design.sideRight);
    frame.imgBottom =
        CreateImage(window, "imgBottom", pictures::BottomBorder(), true, design.bottom);
    frame.Normal_X = CreateImage(window, "Normal_X", pictures::Close(), false, design.close);
    frame.Normal_X->setToolTip(QObject::tr("Close"));
    // Going through QWidget::close lets the window's closeEvent run, as it does when the window
    // system closes it.
    QObject::connect(frame.Normal_X, &ImageControl::Click, window, &QWidget::close);
    if (design.hasMinimise) {
        frame.Norm_Min =
            CreateImage(window, "Norm_Min", pictures::Minimise(), false, design.minimise);
        frame.Norm_Min->setToolTip(QObject::tr("Minimize"));
        QObject::connect(frame.Norm_Min, &ImageControl::Click, window, &QWidget::showMinimized);
    }
    frame.smallIcon =
        CreateImage(window, design.smallIconName, pictures::SmallIcon(), false, design.smallIcon);
    frame.Label1 = CreateTitle(window, title, design.title);
    // Stacking needs every control to exist, so it comes after the last one is created.
    Stack(frame, design);
    new LayoutOnResize(frame, window);
    return frame;
}

void LayoutFrame(const SkinFrame& frame, const QWidget* window) {
    // The size of a minimised window is no guide for the frame. Restoring it changes the window's
    // state, which brings the filter back here.
    if (window->isMinimized()) {
        return;
    }
    const auto width = [window] {
        return WindowTwips(window->width());
    };
    const auto height = [window] {
        return WindowTwips(window->height());
    };
    frame.TRight->setLeft(width() - frame.TRight->Width());
    // The middle fills what the two ends leave: with ends 90 twips wide in a window of 7935, it is
    // 7755 wide and starts at 90.
    frame.TMiddle->setWidth(width() - (frame.TLeft->Width() + frame.TRight->Width()));
    frame.TMiddle->setLeft(frame.TLeft->Width());
    // The sides start under the title strip and run to the window's bottom edge: 5880 less 465
    // gives 5415. They overlap the bottom border, so the stacking order decides what shows in the
    // corners.
    frame.imgLeft->setHeight(height() - frame.TLeft->Height());
    frame.imgLeft->setLeft(0);
    frame.imgLeft->setTop(frame.TLeft->Height());
    frame.imgBottom->setWidth(width());
    frame.imgBottom->setLeft(0);
    frame.imgBottom->setTop(height() - frame.imgBottom->Height());
    // The left end's height serves the right border too.
    frame.imgRight->setHeight(height() - frame.TLeft->Height());
    frame.imgRight->setLeft(width() - frame.imgRight->Width());
    frame.imgRight->setTop(frame.TLeft->Height());
    // In a window 7935 twips wide this gives 7535, and the minimise picture then goes to 7185. The
    // close picture must move first, because the minimise picture's place is read from it.
    frame.Normal_X->setLeft(width() - kCloseFromRight);
    if (frame.Norm_Min != nullptr) {
        frame.Norm_Min->setLeft(frame.Normal_X->Left() - kMinimiseFromClose);
    }
}

} // namespace quaverly
