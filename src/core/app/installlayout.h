// Where an installed program finds its shipped data and keeps each user's own copy.
#pragma once

#include <QString>

/// An installed program lives in <prefix>/bin beside <prefix>/share/mozhu/data, the data it ships
/// (code tables, articles, radical pictures). Run from a build folder there is no such folder, and
/// the working directory stays the data folder, as under ./run.
class InstallLayout
{
public:
    /// The shipped data folder for an executable in `executableFolder`, or empty when the program
    /// does not run installed.
    static QString shippedDataFolder(const QString &executableFolder);

    /// The user's own data folder: "mozhu" under the XDG data home (~/.local/share by default).
    static QString userDataFolder();
};
