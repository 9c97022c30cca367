// One download of the program file or full package, checked against the size and SHA-256 the service
// announced before it may be used.
#pragma once

#include "core/online/baseinfo.h"

#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

/// Writes into "<name>.part" in the target folder and renames it to <name> only when the transfer ended
/// without error with the announced size and SHA-256; anything else deletes the part file. Destroying a
/// running download drops its reply and part file.
class UpdateDownload : public QObject
{
    Q_OBJECT
public:
    explicit UpdateDownload(QObject *parent = nullptr);
    ~UpdateDownload() override;

    /// Starts the GET of url into folder, to be checked against expected. Returns false, with the debug
    /// message "file open error", when the part file cannot be opened; nothing is requested then.
    bool start(const QUrl &url, const QString &folder, const BaseInfo::FileCheck &expected);

    /// The final file path (valid after start()).
    QString targetPath() const { return target_; }

signals:
    void progress(qint64 received, qint64 total);
    /// ok: the checked file lies at targetPath(). Not ok: nothing is left on disk.
    void finished(bool ok);

private:
    void readAvailable();
    void replyFinished();
    void discard();

    QNetworkAccessManager *manager_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QFile file_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    qint64 written_ = 0;
    bool writeFailed_ = false;
    BaseInfo::FileCheck expected_;
    QString target_;
};
