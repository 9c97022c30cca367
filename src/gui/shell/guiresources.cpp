#include "gui/shell/guiresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initEmbeddedResources()
{
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(system);
}

void GuiResources::ensureLoaded()
{
    static const bool loaded = (initEmbeddedResources(), true);
    Q_UNUSED(loaded)
}
