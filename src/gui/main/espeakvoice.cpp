/*
 * Builds the offline voice callback for listen-and-type: a function that turns text and voice
 * settings into the bytes of a WAV file.
 */
#include "gui/main/espeakvoice.h"

#include "speech/speechsynthesizer.h"
#include "speech/wavencoder.h"

#include <memory>

VoiceTyping::OfflineVoice EspeakVoice::create()
{
    // The shared pointer is captured by every copy of the returned function, so they all use one
    // engine, which lives as long as any copy does.
    auto engine = std::make_shared<SpeechSynthesizer>();
    return [engine](const QString &text, const SpeechAddress::Voice &voice) {
        const SpeechSynthesizer::Voice levels{voice.speed, voice.pitch, voice.volume,
                                              SpeechAddress::voiceNumber(voice.name).toInt()};
        const QByteArray pcm = engine->synthesize(text, levels);
        // An empty synthesis result stays empty instead of becoming a WAV file with no samples.
        return pcm.isEmpty() ? QByteArray() : WavEncoder::encode(pcm, engine->sampleRate());
    };
}
