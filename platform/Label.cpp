#include "Label.h"

namespace quaverly {

Label::Label(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void Label::setAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    if (autoSize_) {
        adjustSize();
    }
}

void Label::setCaption(const QString& caption) {
    setText(caption);
    if (autoSize_) {
        adjustSize();
    }
}

} // namespace quaverly
