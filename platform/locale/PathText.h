#pragma once

#include <QString>
#include <string>

namespace quaverly {

// A name in this program's bytes as the text Qt's file calls take, and back. QFile's own
// decodeName and encodeName read the ANSI code page on Windows, where this program's names are
// UTF-8; on POSIX they are what these do.
[[nodiscard]] QString PathText(const std::string& name);
[[nodiscard]] std::string NameOfPathText(const QString& text);

} // namespace quaverly
