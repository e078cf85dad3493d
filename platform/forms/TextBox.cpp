#include "TextBox.h"

namespace quaverly {

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
    // Tab moves on to the next control, as in every text box of the window, never into the text.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TextBox::takeUserEdit);
}

void TextBox::setText(const QString& text) {
    text_ = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith(QLatin1Char('\n'))) {
        shown.chop(1); // a final line end would show as an empty extra line
    }
    writing_ = true;
    setPlainText(shown);
    writing_ = false;
}

void TextBox::takeUserEdit() {
    if (writing_) {
        return;
    }
    text_ = toPlainText();
    text_.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace quaverly
