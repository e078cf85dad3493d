/*
 * Lays the system's locale marks over the default separators, so an empty mark leaves its default
 * in place.
 */
#include "EnvironmentSeparators.h"

#include "SystemCalls.h"

namespace quaverly {

Separators EnvironmentSeparators() {
    const system::LocaleMarks marks = system::UserLocaleMarks();
    Separators separators;
    // Pointers, so the assignment below reaches `separators` itself.
    for (auto [mark, separator] : {std::pair{&marks.thousands, &separators.thousands},
                                   std::pair{&marks.decimal, &separators.decimal},
                                   std::pair{&marks.time, &separators.time}}) {
        if (!mark->empty()) {
            *separator = *mark;
        }
    }
    return separators;
}

} // namespace quaverly
