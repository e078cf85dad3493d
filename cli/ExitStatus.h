#pragma once

namespace quaverly::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitSomeFailed = 1; // a file or folder could not be analysed
inline constexpr int kExitUsage = 2;      // a usage error, or the list of paths cannot be read
inline constexpr int kExitOutputFailed = 3;
inline constexpr int kExitProblemsFound = 4;     // --check: every file was read, some have problems
inline constexpr int kExitStoppedBySignal = 128; // plus the signal, as a shell tells it

} // namespace quaverly::cli
