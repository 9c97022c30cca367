// The files offered for download at the site root, with the size and checksum announced for each.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QString>

/// Serves the plain files of one folder. A name is looked up only as a single file name inside
/// that folder (no separators, no ".."), and the SHA-256 of each file is computed once per
/// version of it (size and modification time).
class DownloadCatalog
{
public:
    struct Entry {
        QString path;
        qint64 size = 0;
        QByteArray sha256Hex;
        bool isValid() const { return !path.isEmpty(); }
    };

    explicit DownloadCatalog(const QString &folder);

    /// The file called `name`; invalid when there is none or the name is not a plain file name.
    Entry entry(const QString &name);
    /// "/name" → {"size": bytes, "sha256": hex} for every file of the folder.
    QJsonObject manifest();

private:
    struct Cached {
        qint64 size;
        QDateTime modified;
        QByteArray sha256Hex;
    };
    const QString m_folder;
    QMutex m_mutex;
    QHash<QString, Cached> m_cache;
};
