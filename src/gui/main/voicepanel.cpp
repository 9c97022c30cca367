/*
 * Builds the audio player and the voice typing that uses it, and gives voice typing an offline
 * voice. It wires voice typing to the window's notices, error boxes, the competition service's
 * listening and music requests, and the window's closing, which clears the sound folder. Its two
 * commands wrap voice typing and the session's retype.
 */
#include "gui/main/voicepanel.h"

#include "core/online/competitionservice.h"
#include "core/online/voicetyping.h"
#include "core/session/typingsession.h"
#include "gui/main/espeakvoice.h"
#include "gui/main/mainwindow.h"
#include "gui/main/mainwindowevents.h"
#include "gui/main/menubuilder.h"
#include "gui/main/publishingpanel.h"
#include "gui/main/qtaudioplayer.h"
#include "gui/shell/messageboxes.h"

#include <QAction>

VoicePanel::VoicePanel(const MainWindowContext &context, const BaseInfo &info,
                       CompetitionService &competitions, const QString &soundFolder)
    : QObject(context.window.widget())
    , context_(context)
    , player_(new QtAudioPlayer(this))
{
    TypingSession &session = context.session;
    MainWindow &window = context.window;
    // player_ is built before voice_, which takes it by reference, so the player must exist by
    // this line.
    voice_ = new VoiceTyping(context.settings, session, info, competitions.details(), *player_,
                             context.waiter, context.clock, soundFolder, this);
    // The service's own voice engine, in the program: listen-and-type goes on without the service.
    voice_->setOfflineVoice(EspeakVoice::create());
    connect(voice_, &VoiceTyping::titleNotice, this,
            [&window](const QString &text, int durationMs) { window.showTitleNotice(text, durationMs); });
    connect(voice_, &VoiceTyping::errorBox, this, [](const QString &text) { showErrorBox(text); });
    // Player failures show a title notice with duration -1.
    connect(player_, &QtAudioPlayer::failed, this,
            [&window](const QString &text) { window.showTitleNotice(text, -1); });
    // Preparing a listening competition hides the session's reference text.
    connect(&competitions, &CompetitionService::listeningPrepared, this,
            [&session] { session.hideReference(); });
    connect(&competitions, &CompetitionService::listeningStartRequested, voice_,
            &VoiceTyping::voiceTypingSlot);
    connect(&competitions, &CompetitionService::winnerMusicRequested, voice_, &VoiceTyping::playMusic);
    connect(&context.events, &MainWindowEvents::closing, voice_, &VoiceTyping::clearSoundFolder);
}

void VoicePanel::registerCommands(const CommandRegistrar &add)
{
    VoiceTyping *voice = voice_;
    TypingSession *session = &context_.session;
    MenuBuilder *menus = &context_.menus;
    // Raw pointers are captured, so the panel and the context's session and menus must outlive the
    // registered commands.
    add(QStringLiteral("voiceTypingSlot"), [voice, session, menus](const QString &) {
        voice->voiceTypingSlot();
        // A refusal leaves the mode as it was: the check the click moved goes back to it.
        static const char *const modeCommands[] = {"gdSlot", "zySlot", "mdSlot", "voiceTypingSlot"};
        // The mode indexes the table above. For example, mode 1 checks every zySlot action, while
        // a mode outside 0–3 leaves the checks as the click left them.
        const int mode = session->mode();
        if (mode >= 0 && mode < 4) {
            for (QAction *action : menus->actions(QLatin1String(modeCommands[mode])))
                action->setChecked(true);
        }
    });
    // Replaces the session's own "重打": the retype, then in listen-and-type mode the audio again.
    add(QStringLiteral("doResetSlot"), [voice, session](const QString &) {
        // The session's retype runs first, and only then the replay.
        session->doResetSlot();
        voice->replay();
    });
}

void VoicePanel::connectPublishing(PublishingPanel &publishing)
{
    connect(&publishing, &PublishingPanel::readAloudRequested, voice_, &VoiceTyping::speak);
}
