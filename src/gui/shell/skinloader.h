// Installs a skin on the application.
#pragma once

#include "core/app/skinsheet.h"

#include <QColor>
#include <QString>

/// Reads a skin and installs its palette colour and its style sheet on the application.
class SkinLoader
{
public:
    /// Applies the skin named by its stem. Returns false, changing nothing, when its file
    /// does not open; `loaded` then stays untouched.
    static bool apply(const QString &stem, SkinSheet *loaded = nullptr);

    /// Reads the skin without installing it; false when its file does not open.
    static bool read(const QString &stem, SkinSheet *sheet);
    /// Installs a sheet: the palette generated from its colour, then the sheet on the application.
    static void install(const SkinSheet &sheet);

    /// The blue links start from on a dark or a light surface, before they are fitted to it.
    static QColor linkColour(bool darkSurface);
};
