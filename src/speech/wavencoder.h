// RIFF/WAVE container for 16-bit PCM.
#pragma once

#include <QByteArray>

class WavEncoder
{
public:
    /// A complete WAV file: the 44-byte header (PCM, 16 bits) followed by `pcm`.
    static QByteArray encode(const QByteArray &pcm, int sampleRate, int channels = 1);
};
