#include "QuaverlyResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares qInitResources_resources() in the enclosing scope,
// so this has to stay outside any namespace.
void initQuaverlyResources() {
    Q_INIT_RESOURCE(resources);
}
