#include "LocaleSeparators.h"

#include <QLocale>
#include <QString>

namespace quaverly {
namespace {

// Qt has no time separator of its own: take what stands between hours and minutes in the
// locale's short time format.
QString TimeSeparator(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype hours = format.indexOf(QLatin1Char('h'), 0, Qt::CaseInsensitive);
    if (hours >= 0) {
        qsizetype start = hours;
        while (start < format.size() && format.at(start).toLower() == QLatin1Char('h')) {
            ++start;
        }
        qsizetype end = start;
        while (end < format.size() && format.at(end) != QLatin1Char('m')) {
            ++end;
        }
        if (end < format.size() && end > start) {
            return format.mid(start, end - start).remove(QLatin1Char('\''));
        }
    }
    return QStringLiteral(":");
}

} // namespace

Separators SystemSeparators() {
    const QLocale locale = QLocale::system();
    Separators separators;
    separators.thousands = locale.groupSeparator().toStdString();
    const QString time = TimeSeparator(locale);
    separators.time = time.isEmpty() ? std::string(":") : time.toStdString();
    separators.decimal = locale.decimalPoint().toStdString();
    return separators;
}

} // namespace quaverly
