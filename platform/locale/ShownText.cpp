/*
 * Turns ShownName's UTF-8 result into a QString, passing its length explicitly.
 */
#include "ShownText.h"

#include "ShownName.h"

namespace quaverly {

QString ShownText(std::string_view nativeName) {
    const std::string shown = ShownName(nativeName);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

} // namespace quaverly
