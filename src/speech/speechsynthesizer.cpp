#include "speechsynthesizer.h"

#include <espeak-ng/speak_lib.h>

namespace
{
int collect(short *samples, int count, espeak_EVENT *events)
{
    if (samples && count > 0 && events && events->user_data)
        static_cast<QByteArray *>(events->user_data)
            ->append(reinterpret_cast<const char *>(samples), count * int(sizeof(short)));
    return 0;
}

int scaled(int level, int atZero, int perStep)
{
    return atZero + qBound(0, level, 15) * perStep;
}
} // namespace

bool SpeechSynthesizer::ensureInitialised()
{
    if (m_sampleRate > 0)
        return true;
    if (m_failed)
        return false;
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 500, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        m_failed = true;
        qWarning("speech: espeak-ng did not initialise");
        return false;
    }
    espeak_SetSynthCallback(collect);
    m_sampleRate = rate;
    return true;
}

QByteArray SpeechSynthesizer::synthesize(const QString &text, const Voice &voice)
{
    QMutexLocker lock(&m_mutex);
    if (!ensureInitialised())
        return QByteArray();
    const char *variant = "";
    switch (voice.person) {
    case 0:
        variant = "+f2";
        break;
    case 3:
        variant = "+m3";
        break;
    case 4:
        variant = "+f4";
        break;
    default:
        break;
    }
    const QByteArray voiceName = QByteArray("cmn-latn-pinyin") + variant;
    if (espeak_SetVoiceByName(voiceName.constData()) != EE_OK &&
        espeak_SetVoiceByName("cmn-latn-pinyin") != EE_OK) {
        qWarning("speech: voice cmn-latn-pinyin is missing");
        return QByteArray();
    }
    // 5 is each scale's normal value: 175 words a minute, pitch 50, volume 100.
    espeak_SetParameter(espeakRATE, scaled(voice.speed, 100, 15), 0);
    espeak_SetParameter(espeakPITCH, scaled(voice.pitch, 20, 6), 0);
    espeak_SetParameter(espeakVOLUME, scaled(voice.volume, 0, 20), 0);
    QByteArray pcm;
    const QByteArray utf8 = text.toUtf8();
    unsigned int id = 0;
    const espeak_ERROR err = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                          espeakCHARS_UTF8, &id, &pcm);
    if (err != EE_OK)
        return QByteArray();
    espeak_Synchronize();
    return pcm;
}

int SpeechSynthesizer::sampleRate() const
{
    QMutexLocker lock(&m_mutex);
    return m_sampleRate;
}
