#include "resources/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function at the scope it is used in, so it must
// be expanded outside our namespace to name the one rcc generated.
static void initVitranaResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace vitrana {

void initResources()
{
    initVitranaResources();
}

} // namespace vitrana
