// Installs a skin on the application.
#pragma once

#include "core/app/skinsheet.h"

#include <QString>

/// Reads a skin and installs its palette colour and its style sheet on the application.
class SkinLoader
{
public:
    /// Applies the skin named by its stem. Returns false, changing nothing, when its file
    /// does not open; `loaded` then stays untouched.
    static bool apply(const QString &stem, SkinSheet *loaded = nullptr);
};
