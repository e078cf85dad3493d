#include "Form1.h"

namespace quaverly {

Form1::Form1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("About"));
}

void ShowAboutWindow() {
    Form1 about;
    about.exec();
}

} // namespace quaverly
