/*
 * Derives the shipped data folder from an executable placed in a folder named bin, and the
 * per-user folder from Qt's generic data location.
 */
#include "core/app/installlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString InstallLayout::shippedDataFolder(const QString &executableFolder)
{
    const QDir bin(executableFolder);
    // For example, /usr/bin yields /usr/share/mozhu/data when that folder exists.
    if (bin.dirName() != QLatin1String("bin"))
        return {};
    const QString shipped = QDir::cleanPath(bin.filePath(QStringLiteral("../share/mozhu/data")));
    return QFileInfo(shipped).isDir() ? shipped : QString();
}

QString InstallLayout::userDataFolder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/mozhu"));
}
