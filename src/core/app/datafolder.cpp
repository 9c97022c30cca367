/*
 * Keeps one process-wide folder string, filled from the working directory on first need, and
 * resolves relative paths against it.
 */
#include "core/app/datafolder.h"

#include <QDir>

namespace
{

QString &stored()
{
    static QString folder;
    return folder;
}

} // namespace

void DataFolder::capture()
{
    stored() = QDir::current().absolutePath();
}

QString DataFolder::path()
{
    if (stored().isEmpty())
        capture();
    return stored();
}

QString DataFolder::filePath(const QString &relative)
{
    return QDir::cleanPath(QDir(path()).filePath(relative));
}
