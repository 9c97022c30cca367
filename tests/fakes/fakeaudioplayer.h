// A media player that writes what it is asked into a log.
#pragma once

#include "core/online/audioplayer.h"

#include <QStringList>

/// "play <url>" and "stop" lines go into the log, which may be shared with a fake waiter so that
/// the order of notices, waits and playback can be checked.
class FakeAudioPlayer : public AudioPlayer
{
public:
    explicit FakeAudioPlayer(QStringList *log)
        : log_(log)
    {
    }

    bool isPlaying() const override { return playing; }
    void stop() override
    {
        log_->append(QStringLiteral("stop"));
        playing = false;
    }
    void play(const QUrl &source) override
    {
        log_->append(QStringLiteral("play ") + source.toString());
        sources << source;
        playing = true;
    }

    bool playing = false;
    QList<QUrl> sources;

private:
    QStringList *log_;
};
