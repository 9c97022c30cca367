// Writing a whole file so that a crash leaves either the old or the new version, never a mix.
#pragma once

#include <QByteArray>
#include <QString>

class AtomicFile
{
public:
    /// Replaces the file at `path` with `bytes` through a temporary file and a rename. False when
    /// the file could not be written; the old version is then kept.
    static bool write(const QString &path, const QByteArray &bytes);
};
