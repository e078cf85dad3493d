#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace quaverly {

class ImageControl;
class Label;

// The frame's controls, for naming them where a name could be misspelt.
enum class FramePart {
    TitleLeft,
    TitleMiddle,
    TitleRight,
    SideLeft,
    SideRight,
    Bottom,
    Close,
    Minimise,
    SmallIcon,
    Title
};

// Where a window's frame controls lie at load, in twips (left, top, width, height), and the
// order in which they are stacked, front first.
struct FrameDesign {
    struct Place {
        float left = 0;
        float top = 0;
        float width = 0;
        float height = 0;
    };
    Place titleLeft;
    Place titleMiddle;
    Place titleRight;
    Place sideLeft;
    Place sideRight;
    Place bottom;
    Place close;
    Place minimise; // used only when hasMinimise
    Place smallIcon;
    Place title;
    bool hasMinimise = false;
    const char* smallIconName = "Image1";
    std::vector<FramePart> stackingFrontToBack;
};

// The frame controls of one window, created on it under their own names.
struct SkinFrame {
    ImageControl* TLeft = nullptr;
    ImageControl* TMiddle = nullptr;
    ImageControl* TRight = nullptr;
    ImageControl* imgLeft = nullptr;
    ImageControl* imgRight = nullptr;
    ImageControl* imgBottom = nullptr;
    ImageControl* Normal_X = nullptr;
    ImageControl* Norm_Min = nullptr; // the main window's only
    ImageControl* smallIcon = nullptr;
    Label* Label1 = nullptr;
};

// Creates the frame pictures, the small icon and the title text on the window. A click on the
// close picture closes the window; one on the minimise picture minimises it. The window's
// Resize, and every change of its state, lays the frame out.
SkinFrame CreateSkinFrame(QWidget* window, const FrameDesign& design, const QString& title);

// Lays the frame out for the window's current size; does nothing while it is minimised.
void LayoutFrame(const SkinFrame& frame, const QWidget* window);

} // namespace quaverly
