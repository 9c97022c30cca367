/*
 * Keeps one function-local static Settings, built on first use, and loads or saves it at one
 * relative path.
 */
#include "core/app/settingsstore.h"

QString SettingsStore::path()
{
    return QStringLiteral("CONFIG/settings.ini");
}

Settings &SettingsStore::values()
{
    static Settings instance;
    return instance;
}

void loadSettings()
{
    SettingsStore::values().load(SettingsStore::path());
}

bool saveSettings()
{
    return SettingsStore::values().save(SettingsStore::path());
}
