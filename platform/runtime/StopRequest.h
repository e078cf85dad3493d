#pragma once

// What CatchStopSignals (SystemCalls.h) installs for each stop signal, on every system: it only
// marks the request, with lock-free atomics, as a signal handler may.
extern "C" void QuaverlyNoteStopSignal(int signal);
