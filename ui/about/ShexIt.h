#pragma once

class QUrl;

namespace quaverly {

// Opens a web address in the user's browser; the caller's window stays open. A failure shows
// nothing: the window stays as it was.
void OpenWebAddress(const QUrl& address);

} // namespace quaverly
