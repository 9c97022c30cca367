/*
 * Looks up files of one folder by a bare name and returns each one's path, size and hexadecimal
 * SHA-256. The digest is cached under a mutex until the file's size or modification time changes.
 * `manifest` sends every listed file through `entry`, so each one passes the same checks and uses
 * the same cache.
 */
#include "downloadcatalog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

DownloadCatalog::DownloadCatalog(const QString &folder)
    : m_folder(folder)
{
}

DownloadCatalog::Entry DownloadCatalog::entry(const QString &name)
{
    // A leading dot rejects "." and "..", as well as hidden files; separators and NUL would let
    // the name reach past the folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.')) || name.contains(QChar(0)))
        return Entry();
    const QFileInfo info(QDir(m_folder).filePath(name));
    if (!info.isFile() || info.isSymLink())
        return Entry();
    QMutexLocker lock(&m_mutex);
    auto it = m_cache.find(name);
    // The file is hashed again only when its size or time differs, so a rewrite that keeps both
    // keeps the old digest.
    if (it == m_cache.end() || it->size != info.size() || it->modified != info.lastModified()) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return Entry();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        it = m_cache.insert(name, {info.size(), info.lastModified(), hash.result().toHex()});
    }
    return {info.filePath(), it->size, it->sha256Hex};
}

QJsonObject DownloadCatalog::manifest()
{
    QJsonObject out;
    const QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const Entry e = entry(name);
        if (e.isValid())
            out.insert(QLatin1Char('/') + name,
                       QJsonObject{{QStringLiteral("size"), e.size},
                                   {QStringLiteral("sha256"), QString::fromLatin1(e.sha256Hex)}});
    }
    return out;
}
