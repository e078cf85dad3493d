/*
 * Lets Qt deliver pending events, user input included, within the call.
 */
#include "EventPump.h"

#include <QCoreApplication>

namespace quaverly {

void PumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace quaverly
