/*
 * Puts a name between two invisible direction marks if any of its characters is a right-to-left
 * letter or an Arabic number.
 */
#include "NameIsolation.h"

#include <algorithm>

namespace quaverly {
namespace {

constexpr char16_t kLeftToRightIsolate = u'\u2066';
constexpr char16_t kPopDirectionalIsolate = u'\u2069';

bool RightToLeft(QChar character) {
    const QChar::Direction direction = character.direction();
    return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirAN;
}

} // namespace

// A wrapped name is two characters longer than the one passed in; an empty name comes back empty.
QString Isolated(const QString& name) {
    if (std::none_of(name.begin(), name.end(), RightToLeft)) {
        return name;
    }
    return QChar(kLeftToRightIsolate) + name + QChar(kPopDirectionalIsolate);
}

} // namespace quaverly
