// Mandarin speech from libespeak-ng, rendered to memory.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>

/// Speaks text with the voice "cmn-latn-pinyin" (Mandarin with tones). The library keeps global
/// state, so every call is serialised; it is set up on first use.
class SpeechSynthesizer
{
public:
    struct Voice {
        int speed = 5;  ///< 0–15, 5 normal
        int pitch = 5;  ///< 0–15, 5 normal
        int volume = 5; ///< 0–15, 5 normal
        int person = 1; ///< 0 female, 1 male, 3 young male, 4 young female
    };

    /// 16-bit mono PCM at `sampleRate()`; empty when synthesis failed.
    QByteArray synthesize(const QString &text, const Voice &voice);
    /// The library's output rate (22,050 Hz); 0 before the first synthesis or when it failed.
    int sampleRate() const;

private:
    bool ensureInitialised();
    mutable QMutex m_mutex;
    int m_sampleRate = 0;
    bool m_failed = false;
};
