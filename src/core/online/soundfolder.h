// The program's "Sound" folder: downloaded speech and recordings, emptied at close.
#pragma once

#include <QString>

class QFile;

/// Names new files by the time and tells whether a path lies inside the folder.
class SoundFolder
{
public:
    /// path: the folder, normally "Sound" in the program's data folder.
    explicit SoundFolder(const QString &path);

    QString path() const { return path_; }
    /// The folder exists or was created.
    bool ensure() const;
    /// Opens a new file for writing named by seconds (the time since 1970 UTC): "1700000000", or
    /// "1700000000-2", "-3"… when that name is taken, so a file still playing is never overwritten.
    bool openNew(QFile &file, qint64 seconds) const;
    /// True for an existing file inside the folder (after resolving links and "..").
    bool contains(const QString &filePath) const;
    /// Deletes every file of the folder; returns how many could not be deleted.
    int clear() const;

private:
    QString path_;
};
