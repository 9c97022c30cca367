/*
 * Plays audio through a QMediaPlayer behind the AudioPlayer interface. play checks for a backend
 * before loading the source. Player errors are logged and turned into a failed text: the noBackend
 * text for a missing service, otherwise the HTML-escaped error string.
 */
#include "gui/main/qtaudioplayer.h"

#include <QDebug>
#include <QMediaContent>

QtAudioPlayer::QtAudioPlayer(QObject *parent)
    : QObject(parent)
{
    // QOverload selects the error signal, because QMediaPlayer::error is overloaded.
    connect(&player_, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
            [this](QMediaPlayer::Error error) {
                qDebug().noquote() << QStringLiteral("播放失败：") + player_.errorString();
                emit failed(error == QMediaPlayer::ServiceMissingError
                                ? noBackend()
                                : QStringLiteral("音频无法播放：") + player_.errorString().toHtmlEscaped());
            });
}

bool QtAudioPlayer::isPlaying() const
{
    return player_.state() == QMediaPlayer::PlayingState;
}

void QtAudioPlayer::stop()
{
    player_.stop();
}

void QtAudioPlayer::play(const QUrl &source)
{
    if (!player_.isAvailable()) {
        emit failed(noBackend());
        return;
    }
    player_.setMedia(QMediaContent(source));
    player_.play();
}
