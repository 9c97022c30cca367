// The process-wide settings, read once at start and written whole after each change.
#pragma once

#include "core/app/settings.h"

/// Holds the one Settings object of the process and the file it lives in.
class SettingsStore
{
public:
    /// "CONFIG/settings.ini", relative to the working directory.
    static QString path();

    /// The process-wide values every part of the program reads and changes.
    static Settings &values();
};

/// Shorthand for SettingsStore::values().
inline Settings &settings()
{
    return SettingsStore::values();
}

/// Reads "CONFIG/settings.ini" into the process-wide values when the file exists.
void loadSettings();

/// Writes all process-wide values to "CONFIG/settings.ini". Callers save right after a change.
bool saveSettings();
