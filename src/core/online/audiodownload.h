// One download of speech or a recording into the program's "Sound" folder.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class SoundFolder;

/// Writes the bytes of a GET into a new file of the folder as they arrive. Only a complete answer
/// (status 200, no transfer error, a body that is audio) is kept; anything else deletes the file, so a
/// partial or an error page is never played. Destroying a running download drops it and its file.
class AudioDownload : public QObject
{
    Q_OBJECT
public:
    enum Start { Started, NoFolder, OpenFailed };
    enum Outcome {
        Complete,   ///< the audio lies at filePath()
        Failed,     ///< the service answered, but not with audio
        Unreachable ///< the service could not be reached (refused, unknown host, timed out)
    };

    explicit AudioDownload(QObject *parent = nullptr);
    ~AudioDownload() override;

    /// Creates the folder when missing and a new file in it named by seconds (the time since 1970
    /// UTC, with a counter when two downloads share a second), then issues the GET. Nothing is
    /// requested unless Started.
    Start start(const QUrl &url, const SoundFolder &folder, qint64 seconds);

    /// The file's name inside the folder and its full path (valid after start()).
    QString fileName() const;
    QString filePath() const { return file_.fileName(); }
    bool isRunning() const;

    /// True when the first bytes are those of a sound file format (WAV, MP3, AAC, Ogg, FLAC, MP4,
    /// WMA, AMR, AIFF, AU), or when the service calls it audio and it is not text.
    static bool looksLikeAudio(const QByteArray &head, const QString &contentType);

signals:
    void progress(qint64 received, qint64 total);
    /// outcome is an Outcome; the file exists only for Complete.
    void finished(int outcome);

private:
    void readAvailable();
    void replyFinished();
    void discard();

    QNetworkAccessManager *manager_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QFile file_;
    QByteArray head_;
    bool writeFailed_ = false;
};
