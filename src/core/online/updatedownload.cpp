/*
 * Streams one update file into a part file while hashing it, and keeps it under its final name
 * only when the status, size and SHA-256 all match. start opens the part file and connects the
 * reply, and readAvailable writes and hashes each chunk. replyFinished drains the rest, renames or
 * discards the file, and emits finished.
 */
#include "core/online/updatedownload.h"

#include "core/online/baseapi.h"
#include "core/online/updaterules.h"

#include <QDebug>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>

UpdateDownload::UpdateDownload(QObject *parent)
    : QObject(parent)
{
}

UpdateDownload::~UpdateDownload()
{
    // Disconnecting first keeps the finished signal that abort emits from reaching replyFinished
    // while the object is being destroyed.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
    discard();
}

bool UpdateDownload::start(const QUrl &url, const QString &folder, const BaseInfo::FileCheck &expected)
{
    const QString name = UpdateRules::fileName(url);
    if (name.isEmpty()) {
        qDebug() << "file open error";
        return false;
    }
    target_ = QDir(folder).filePath(name);
    expected_ = expected;
    file_.setFileName(target_ + QStringLiteral(".part"));
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug() << "file open error";
        return false;
    }
    manager_ = BaseAPI::createManager(this);
    reply_ = manager_->get(QNetworkRequest(url));
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateDownload::readAvailable);
    connect(reply_, &QNetworkReply::downloadProgress, this, &UpdateDownload::progress);
    connect(reply_, &QNetworkReply::finished, this, &UpdateDownload::replyFinished);
    return true;
}

void UpdateDownload::readAvailable()
{
    // written_ counts the bytes received rather than the bytes stored, so a short write is
    // recorded separately in writeFailed_.
    const QByteArray bytes = reply_->readAll();
    hash_.addData(bytes);
    written_ += bytes.size();
    if (file_.write(bytes) != bytes.size())
        writeFailed_ = true;
}

void UpdateDownload::replyFinished()
{
    // Drains any bytes that arrived without a last readyRead, before the reply is released.
    readAvailable();
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool transferred = reply_->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    reply_->deleteLater();
    reply_.clear();
    const bool flushed = file_.flush() && !writeFailed_;
    file_.close();
    // Only a whole file with the announced contents is kept: a short or altered file is never offered.
    const bool ok = transferred && flushed && expected_.size >= 0 && written_ == expected_.size &&
                    hash_.result().toHex() == expected_.sha256Hex;
    if (ok) {
        // Removes an earlier file of the same name, because QFile::rename does not overwrite.
        QFile::remove(target_);
        if (!file_.rename(target_)) {
            discard();
            emit finished(false);
            return;
        }
    } else {
        discard();
    }
    emit finished(ok);
}

void UpdateDownload::discard()
{
    if (file_.isOpen())
        file_.close();
    if (!file_.fileName().isEmpty() && file_.fileName().endsWith(QLatin1String(".part")))
        file_.remove();
}
