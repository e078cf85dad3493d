/*
 * Converts names between the program's bytes and Qt text, through wide strings where system names
 * are wide and through QFile's coding elsewhere; both directions take the same route.
 */
#include "PathText.h"

#include "PathNames.h"

#include <QFile>

namespace quaverly {

QString PathText(const std::string& name) {
    if constexpr (kSystemNamesAreWide) {
        return QString::fromStdWString(PathOfName(name).wstring());
    } else {
        return QFile::decodeName(QByteArray::fromStdString(name));
    }
}

std::string NameOfPathText(const QString& text) {
    if constexpr (kSystemNamesAreWide) {
        return NameOfPath(std::filesystem::path(text.toStdWString()));
    } else {
        return QFile::encodeName(text).toStdString();
    }
}

} // namespace quaverly
