// The main window's listen-and-type mode: its media player, menu entry, speech and offline voice.
#pragma once

#include "gui/main/commandregistrar.h"
#include "gui/main/mainwindowcontext.h"

#include <QObject>

class CompetitionService;
class PublishingPanel;
class QtAudioPlayer;
class VoiceTyping;
struct BaseInfo;

/// Builds the window's media player (shared by speech, competition recordings and the leader's
/// music) and the voice typing on it, and ties them to the window: notices, error boxes, the
/// competitions, the publisher's reading aloud, the retype and the close.
class VoicePanel : public QObject
{
    Q_OBJECT
public:
    using CommandRegistrar = ::CommandRegistrar;

    /// soundFolder: where the audio is kept, emptied at close. The context, info and the
    /// competition service must outlive the panel.
    VoicePanel(const MainWindowContext &context, const BaseInfo &info, CompetitionService &competitions,
               const QString &soundFolder);

    /// "听打模式", and "重打" that replays the audio in listen-and-type mode.
    void registerCommands(const CommandRegistrar &add);
    /// New segments of a publication are read aloud in listen-and-type mode.
    void connectPublishing(PublishingPanel &publishing);

    VoiceTyping &voice() { return *voice_; }
    QtAudioPlayer &player() { return *player_; }

private:
    MainWindowContext context_;
    QtAudioPlayer *player_;
    VoiceTyping *voice_;
};
