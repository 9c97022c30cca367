// Listen-and-type: entering the mode, the speech request, the audio download and the playback.
#pragma once

#include "core/online/soundfolder.h"
#include "core/online/speechaddress.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class AudioDownload;
class AudioPlayer;
class SessionClock;
class TypingSession;
class Waiter;
struct BaseInfo;
struct CompetitionDetails;
struct Settings;

/// The speech of the listen-and-type mode. The text is read by the speech service (or, for a
/// listening competition, a recording is fetched) into the sound folder, announced with a countdown
/// and played by the window's player. When the service cannot be reached the offline voice, if
/// given, speaks the text instead. Refusals are error boxes, everything else title notices.
class VoiceTyping : public QObject
{
    Q_OBJECT
public:
    /// Speaks text with the voice's levels into a complete WAV file's bytes; empty on failure.
    using OfflineVoice = std::function<QByteArray(const QString &text, const SpeechAddress::Voice &voice)>;

    /// All references must outlive the object; details are those of the last competition reply.
    VoiceTyping(Settings &settings, TypingSession &session, const BaseInfo &info,
                const CompetitionDetails &details, AudioPlayer &player, Waiter &waiter,
                const SessionClock &clock, const QString &soundFolder, QObject *parent = nullptr);
    ~VoiceTyping() override;

    void setOfflineVoice(OfflineVoice voice) { offlineVoice_ = std::move(voice); }

    /// "听打模式": logged in, the text not longer than `voiceTypingNum`, then mode 3 and the audio:
    /// the competition recording for a listening competition text, the speech request otherwise.
    void voiceTypingSlot();
    /// The speech request for text (also the publisher's reading of a new segment).
    void speak(const QString &text);
    /// Downloads url (http or https only) into the sound folder and plays it after the countdown.
    void download(const QUrl &url);
    /// The countdown notice, the wait of `PlayDelay` seconds, then the player plays the current file.
    void startPlayback();
    /// "重打" in listen-and-type mode plays the current audio again.
    void replay();
    /// Stops the player and any countdown still running.
    void stopPlayback();
    /// The leader's music of a competition: only web addresses are played.
    void playMusic(const QString &url);
    /// At close: the player stops and the sound folder is emptied.
    void clearSoundFolder();

    bool isLoading() const;
    /// The file the next playback plays; empty before the first download.
    QString audioFile() const { return audioFile_; }
    /// True when that file was spoken by the offline voice.
    bool offline() const { return offline_; }

    // The texts of the refusals and notices.
    static QString loginRequired() { return QStringLiteral("听打模式必须在登录状态下进行！"); }
    static QString tooLong(int limit)
    {
        return QStringLiteral("听打模式发文字数不能超过%1字哦！").arg(limit);
    }
    static QString noService() { return QStringLiteral("听打服务异常，可重启跟打器试试。"); }
    static QString stillLoading() { return QStringLiteral("正在加载音频……请耐心等待！"); }
    static QString noFolder() { return QStringLiteral("请在软件同目录创建 Sound 文件夹！"); }
    static QString openFailed() { return QStringLiteral("打开音频资源异常！"); }
    static QString badAudio() { return QStringLiteral("音频资源异常，播放失败！请点击听打模式重新加载！"); }
    /// Leads the countdown notice when the offline voice speaks (first, so a narrow title shows it).
    static QString offlineNotice() { return QStringLiteral("【离线语音】"); }
    /// "加载音频进度：" + percent with two decimals + "%".
    static QString progressNotice(qint64 received, qint64 total);

signals:
    void errorBox(const QString &text);
    /// A title notice in rich text; −1 keeps it standing.
    void titleNotice(const QString &text, int durationMs);

private:
    /// Certified text with a competition recording address.
    bool listeningCompetition() const;
    void downloadFinished(AudioDownload *download, int outcome);
    /// The offline voice speaks spokenText_ into a new file; false when it cannot.
    bool speakOffline();
    QString countdownNotice() const;

    Settings &settings_;
    TypingSession &session_;
    const BaseInfo &info_;
    const CompetitionDetails &details_;
    AudioPlayer &player_;
    Waiter &waiter_;
    const SessionClock &clock_;
    SoundFolder folder_;
    OfflineVoice offlineVoice_;
    QPointer<AudioDownload> download_;
    /// The text the current download speaks; the offline voice falls back on it.
    QString spokenText_;
    QString audioFile_;
    bool offline_ = false;
    /// Raised by every playback start and stop: a countdown that finds it changed does not play.
    int playSerial_ = 0;
};
