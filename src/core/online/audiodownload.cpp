/*
 * Streams one GET into a new file of the sound folder and keeps only a complete audio answer.
 * start() opens the file and issues the request; readAvailable appends each chunk to the file and
 * keeps the first 16 bytes for sniffing; replyFinished drains the rest, releases reply and
 * manager, then sorts the result into Complete, Failed or Unreachable and deletes the file unless
 * it is Complete. Because reply_ is cleared before finished is emitted, isRunning() is already
 * false in any handler of that signal.
 */
#include "core/online/audiodownload.h"

#include "core/online/baseapi.h"
#include "core/online/soundfolder.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace
{

// Enough for every signature looked at.
constexpr int kHeadSize = 16;
// A speech service that does not answer within this time counts as unreachable.
constexpr int kTransferTimeoutMs = 30000;

} // namespace

AudioDownload::AudioDownload(QObject *parent)
    : QObject(parent)
{
}

AudioDownload::~AudioDownload()
{
    // Disconnecting before abort keeps the abort's own finished signal from reaching replyFinished
    // during destruction; discard then removes the partial file.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        discard();
    }
}

AudioDownload::Start AudioDownload::start(const QUrl &url, const SoundFolder &folder, qint64 seconds)
{
    // On either failure nothing has been requested yet, so no manager or reply exists to clean up.
    if (!folder.ensure())
        return NoFolder;
    if (!folder.openNew(file_, seconds))
        return OpenFailed;
    // Resets the state of a previous download so neither an old head nor an old write failure
    // affects this one.
    head_.clear();
    writeFailed_ = false;
    manager_ = BaseAPI::createManager(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    reply_ = manager_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &AudioDownload::readAvailable);
    connect(reply_, &QNetworkReply::downloadProgress, this, &AudioDownload::progress);
    connect(reply_, &QNetworkReply::finished, this, &AudioDownload::replyFinished);
    return Started;
}

QString AudioDownload::fileName() const
{
    return QFileInfo(file_.fileName()).fileName();
}

bool AudioDownload::isRunning() const
{
    return !reply_.isNull();
}

bool AudioDownload::looksLikeAudio(const QByteArray &head, const QString &contentType)
{
    auto at = [&head](int offset, const char *magic) {
        // mid returns fewer bytes when the head is short, so a head shorter than offset plus the
        // magic's length never matches.
        return head.mid(offset, int(qstrlen(magic))) == QByteArray(magic);
    };
    // Reads past the end as 0, so a one-byte head of 0xFF fails the frame test.
    const auto byte = [&head](int i) { return i < head.size() ? quint8(head.at(i)) : quint8(0); };
    if ((at(0, "RIFF") && at(8, "WAVE")) || at(0, "ID3") || at(0, "OggS") || at(0, "fLaC") || at(4, "ftyp") ||
        at(0, "#!AMR") || (at(0, "FORM") && at(8, "AIF")) || at(0, ".snd"))
        return true;
    // MPEG audio and AAC (ADTS) frames start with eleven set bits.
    if (byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0)
        return true;
    // ASF (WMA) header object.
    if (at(0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"))
        return true;
    // The fallback trusts the content type only for a non-empty body that does not start like JSON
    // or markup: a body of "  {"error":1}" sent as audio/mpeg is trimmed, starts with '{' and is
    // rejected.
    const QByteArray trimmed = head.trimmed();
    const bool text = trimmed.startsWith('{') || trimmed.startsWith('[') || trimmed.startsWith('<');
    return !head.isEmpty() && !text && contentType.startsWith(QLatin1String("audio/"), Qt::CaseInsensitive);
}

void AudioDownload::readAvailable()
{
    const QByteArray bytes = reply_->readAll();
    // Collects the head across chunks: chunks of 10 and 20 bytes add 10, then 6.
    if (head_.size() < kHeadSize)
        head_ += bytes.left(kHeadSize - head_.size());
    // A short write does not stop the transfer; the flag turns the outcome into Failed at the end.
    if (file_.write(bytes) != bytes.size())
        writeFailed_ = true;
}

void AudioDownload::replyFinished()
{
    // Reads any bytes still buffered; error, status and type are taken before the reply is
    // released.
    readAvailable();
    const QNetworkReply::NetworkError error = reply_->error();
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString type = reply_->header(QNetworkRequest::ContentTypeHeader).toString();
    reply_->deleteLater();
    reply_.clear();
    manager_->deleteLater();
    manager_ = nullptr;
    // Flushing before close lets a buffered write failure count as Failed.
    const bool flushed = file_.flush() && !writeFailed_;
    file_.close();
    // Host not found (a connection error, status 0) gives Unreachable; a 404, or a 200 whose head
    // is JSON, gives Failed.
    Outcome outcome = Complete;
    // Errors below 100 are those of the connection itself; the others come with an answer.
    if (status == 0 && error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        outcome = Unreachable;
    else if (error != QNetworkReply::NoError || status != 200 || !flushed || !looksLikeAudio(head_, type))
        outcome = Failed;
    if (outcome != Complete)
        discard();
    emit finished(outcome);
}

void AudioDownload::discard()
{
    if (file_.isOpen())
        file_.close();
    if (!file_.fileName().isEmpty())
        file_.remove();
}
