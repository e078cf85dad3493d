#pragma once

#include <QString>

namespace quaverly {

// A shown name as a line of a box or of the report holds it: one that holds right-to-left
// letters or digits inside a left-to-right isolate, so that it reads as the file list shows it
// (left to right, as the window is laid out) and does not reorder the text around it, such as
// ".mp3" or ": truncated". Any other name is left as it is.
[[nodiscard]] QString Isolated(const QString& name);

} // namespace quaverly
