// The main window's media player as the listen-and-type mode and the competitions use it.
#pragma once

#include <QUrl>

/// One player for speech, competition recordings and the leader's music: a new source replaces the
/// one playing. The window's player plays through the system's audio; tests record the calls.
class AudioPlayer
{
public:
    virtual ~AudioPlayer() = default;

    virtual bool isPlaying() const = 0;
    virtual void stop() = 0;
    /// Plays a local file or a remote address from its start.
    virtual void play(const QUrl &source) = 0;
};
