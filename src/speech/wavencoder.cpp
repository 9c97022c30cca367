/*
 * Wraps raw PCM in a 44-byte RIFF/WAVE header whose multi-byte fields are written little-endian by
 * put32 and put16. The sample bytes follow unchanged.
 */
#include "wavencoder.h"

#include <QtEndian>

namespace
{
void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
} // namespace

QByteArray WavEncoder::encode(const QByteArray &pcm, int sampleRate, int channels)
{
    const quint16 bits = 16;
    // This is the number of bytes per frame: mono 16-bit gives 2 and stereo gives 4. The byte rate
    // written below is the sample rate times this, e.g. 22050 × 2 = 44100.
    const quint16 blockAlign = quint16(channels * bits / 8);
    QByteArray out;
    out.reserve(44 + pcm.size());
    out.append("RIFF", 4);
    put32(out, quint32(36 + pcm.size()));
    out.append("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, quint16(channels));
    put32(out, quint32(sampleRate));
    put32(out, quint32(sampleRate) * blockAlign);
    put16(out, blockAlign);
    put16(out, bits);
    out.append("data", 4);
    put32(out, quint32(pcm.size()));
    out.append(pcm);
    return out;
}
