// Where the program keeps its data: code tables, skins, radical pictures, downloads.
#pragma once

#include <QString>

/// The program's data folder: the working directory the program was started in. The executable may
/// live elsewhere (a build folder, a system path); the data always lives here.
class DataFolder
{
public:
    /// Takes the current working directory as the data folder. main calls it before anything
    /// reads a file, so that a later change of the working directory moves nothing.
    static void capture();

    /// The absolute, cleaned data folder. Before any capture: the working directory of the first call.
    static QString path();

    /// `relative` below the data folder, as an absolute path.
    static QString filePath(const QString &relative);
};
