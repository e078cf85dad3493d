/*
 * Hands the address to the desktop's URL handler and ignores the returned success flag.
 */
#include "ShexIt.h"

#include <QDesktopServices>
#include <QUrl>

namespace quaverly {

void OpenWebAddress(const QUrl& address) {
    QDesktopServices::openUrl(address);
}

} // namespace quaverly
