#include "core/online/soundfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// Far more downloads than one second can hold; beyond it something else is wrong.
constexpr int kMaxCounter = 1000;

} // namespace

SoundFolder::SoundFolder(const QString &path)
    : path_(path)
{
}

bool SoundFolder::ensure() const
{
    return QDir().mkpath(path_) && QFileInfo(path_).isWritable();
}

bool SoundFolder::openNew(QFile &file, qint64 seconds) const
{
    const QDir dir(path_);
    const QString base = QString::number(seconds);
    QString name = base;
    for (int counter = 2; counter <= kMaxCounter; ++counter) {
        file.setFileName(dir.filePath(name));
        // NewOnly: the open itself refuses an existing name, with no window between test and create.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!file.exists())
            return false;
        name = base + QLatin1Char('-') + QString::number(counter);
    }
    return false;
}

bool SoundFolder::contains(const QString &filePath) const
{
    const QString folder = QFileInfo(path_).canonicalFilePath();
    const QFileInfo file(filePath);
    const QString canonical = file.canonicalFilePath();
    return !folder.isEmpty() && file.isFile() && canonical.startsWith(folder + QLatin1Char('/'));
}

int SoundFolder::clear() const
{
    QDir dir(path_);
    int left = 0;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!dir.remove(name))
            ++left;
    }
    return left;
}
