#pragma once

// Registers the pictures in resources.qrc (":/tleft.gif" and so on). They live
// in a static library, so the linker would drop them unless something calls
// this once, early in main().
void initQuaverlyResources();
