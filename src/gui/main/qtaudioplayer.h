// The main window's media player on QtMultimedia.
#pragma once

#include "core/online/audioplayer.h"

#include <QMediaPlayer>
#include <QObject>

/// Plays through the system's audio output (GStreamer on Linux). A missing audio backend or a
/// source it cannot play is reported through `failed`, never by a crash.
class QtAudioPlayer : public QObject, public AudioPlayer
{
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject *parent = nullptr);

    bool isPlaying() const override;
    void stop() override;
    void play(const QUrl &source) override;

    /// The player itself, for its media status.
    QMediaPlayer &mediaPlayer() { return player_; }

    static QString noBackend() { return QStringLiteral("没有可用的音频播放组件，无法播放声音！"); }

signals:
    /// The audio cannot be played; text is for a title notice.
    void failed(const QString &text);

private:
    QMediaPlayer player_;
};
