// The resources compiled into the gui library.
#pragma once

/// Registers the embedded pictures, the icon font and the translation. The gui library is
/// static, so nothing registers them by itself; calling this more than once is harmless.
class GuiResources
{
public:
    static void ensureLoaded();
};
