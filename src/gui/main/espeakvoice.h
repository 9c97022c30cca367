// The offline voice of listen-and-type: the service's speech engine, run inside the program.
#pragma once

#include "core/online/voicetyping.h"

/// Speaks with libespeak-ng into a WAV file's bytes, in the voices and levels the speech service
/// would use for the same request.
class EspeakVoice
{
public:
    /// A voice for VoiceTyping::setOfflineVoice; the engine is set up on its first use.
    static VoiceTyping::OfflineVoice create();
};
