/*
 * Runs listen-and-type: voiceTypingSlot checks login and text length, switches the session to
 * listen mode, then fetches the competition recording or lets speak build a speech-service
 * address. download fetches only http or https addresses into the sound folder through an
 * AudioDownload. The job's outcome leads to startPlayback, or on Unreachable to the offline voice
 * writing a WAV file first. startPlayback shows a countdown, waits PlayDelay seconds through the
 * Waiter and plays only if playSerial_ is unchanged. spokenText_, audioFile_ and offline_ carry
 * the state from the request through the download to replay.
 */
#include "core/online/voicetyping.h"

#include "core/app/settings.h"
#include "core/online/audiodownload.h"
#include "core/online/audioplayer.h"
#include "core/online/baseinfo.h"
#include "core/online/competitiondetails.h"
#include "core/online/onlinevalues.h"
#include "core/online/webpages.h"
#include "core/session/sessionclock.h"
#include "core/session/typingsession.h"
#include "core/text/waiter.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

VoiceTyping::VoiceTyping(Settings &settings, TypingSession &session, const BaseInfo &info,
                         const CompetitionDetails &details, AudioPlayer &player, Waiter &waiter,
                         const SessionClock &clock, const QString &soundFolder, QObject *parent)
    : QObject(parent)
    , settings_(settings)
    , session_(session)
    , info_(info)
    , details_(details)
    , player_(player)
    , waiter_(waiter)
    , clock_(clock)
    , folder_(soundFolder)
{
}

VoiceTyping::~VoiceTyping() = default;

QString VoiceTyping::progressNotice(qint64 received, qint64 total)
{
    // For example, received 512 of total 2048 gives "加载音频进度：25.00%"; the progress handler calls it
    // only with total above zero.
    return QStringLiteral("加载音频进度：") +
           QString::number(double(received) / double(total) * 100.0, 'f', 2) + QLatin1Char('%');
}

bool VoiceTyping::isLoading() const
{
    // download_ is a QPointer, so a job that has been deleted reads as not loading.
    return download_ && download_->isRunning();
}

bool VoiceTyping::listeningCompetition() const
{
    return onlineValues().certified && !details_.url.isEmpty();
}

void VoiceTyping::voiceTypingSlot()
{
    if (!onlineValues().loggedIn()) {
        emit errorBox(loginRequired());
        return;
    }
    const QString content = session_.currentText().fullText;
    // Compares the length in QChar units; a text exactly voiceTypingNum long is accepted.
    if (content.size() > info_.voiceTypingNum) {
        emit errorBox(tooLong(info_.voiceTypingNum));
        return;
    }
    // Listen mode is entered before the loading check, so the mode switches even when the notice
    // below cuts the request short.
    session_.enterListenMode();
    if (!listeningCompetition()) {
        speak(content);
        return;
    }
    if (isLoading()) {
        emit titleNotice(stillLoading(), -1);
        return;
    }
    // Stored for the competition recording too, so an unreachable recording can fall back to the
    // offline voice speaking the text.
    spokenText_ = content;
    download(QUrl(details_.url));
}

void VoiceTyping::speak(const QString &text)
{
    if (info_.voiceToken.isEmpty()) {
        emit errorBox(noService());
        return;
    }
    if (isLoading()) {
        emit titleNotice(stillLoading(), -1);
        return;
    }
    // Writes through pointers into the settings themselves: a Spd of 0 becomes 5 and stays 5,
    // which the countdown notice then shows.
    for (int *level : {&settings_.Spd, &settings_.Pit, &settings_.Vol}) {
        if (*level == 0)
            *level = 5;
    }
    const SpeechAddress::Voice voice{settings_.Spd, settings_.Pit, settings_.Vol, settings_.Per};
    spokenText_ = text;
    download(SpeechAddress::build(info_.voiceUrl, info_.voiceToken, onlineValues().userName, voice, text));
}

void VoiceTyping::download(const QUrl &url)
{
    if (url.isEmpty())
        return;
    // A countdown still running would play the old audio after the new one arrived.
    stopPlayback();
    // The address comes from the service: only the web is fetched, never a local file.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        qDebug().noquote() << QStringLiteral("音频地址不是网络地址：") + url.toString();
        emit titleNotice(badAudio(), -1);
        return;
    }
    auto *job = new AudioDownload(this);
    // The job gets the folder and the current Unix seconds; on NoFolder or OpenFailed it is
    // deleted at once, since nothing is connected to it yet.
    switch (job->start(url, folder_, clock_.now().toSecsSinceEpoch())) {
    case AudioDownload::NoFolder:
        delete job;
        emit errorBox(noFolder());
        return;
    case AudioDownload::OpenFailed:
        delete job;
        emit errorBox(openFailed());
        return;
    case AudioDownload::Started:
        break;
    }
    // download_ is set only after a successful start, so isLoading stays false when the start
    // fails.
    download_ = job;
    connect(job, &AudioDownload::progress, this, [this](qint64 received, qint64 total) {
        // An answer without a length has no percentage to show.
        if (total > 0)
            emit titleNotice(progressNotice(received, total), -1);
    });
    connect(job, &AudioDownload::finished, this,
            [this, job](int outcome) { downloadFinished(job, outcome); });
}

void VoiceTyping::downloadFinished(AudioDownload *job, int outcome)
{
    // No progress notice of this download may replace the countdown that follows.
    job->disconnect(this);
    // deleteLater rather than delete: this runs from the job's own signal, and job->filePath() is
    // still read below.
    job->deleteLater();
    // A newer download may already have replaced download_, so it is cleared only when it still
    // points at this job.
    if (download_ == job)
        download_.clear();
    switch (outcome) {
    case AudioDownload::Complete:
        audioFile_ = job->filePath();
        offline_ = false;
        startPlayback();
        return;
    // Only Unreachable tries the offline voice; every other failure goes straight to the badAudio
    // notice.
    case AudioDownload::Unreachable:
        if (speakOffline()) {
            startPlayback();
            return;
        }
        break;
    default:
        break;
    }
    // Nothing partial is played: the last good file stays for a replay, the user is told at once.
    emit titleNotice(badAudio(), -1);
}

bool VoiceTyping::speakOffline()
{
    if (!offlineVoice_ || spokenText_.isEmpty())
        return false;
    // Uses the voice levels as they stand now, which may differ from those at the time of the
    // request.
    const QByteArray wav = offlineVoice_(
        spokenText_, SpeechAddress::Voice{settings_.Spd, settings_.Pit, settings_.Vol, settings_.Per});
    QFile file;
    if (wav.isEmpty() || !folder_.ensure() || !folder_.openNew(file, clock_.now().toSecsSinceEpoch()))
        return false;
    // A short write or a failed flush removes the file, so no truncated WAV is left behind.
    const bool written = file.write(wav) == wav.size() && file.flush();
    file.close();
    if (!written) {
        file.remove();
        return false;
    }
    qDebug().noquote() << QStringLiteral("听打服务无法连接，离线语音：") + file.fileName();
    audioFile_ = file.fileName();
    offline_ = true;
    return true;
}

QString VoiceTyping::countdownNotice() const
{
    QString notice = QStringLiteral("听打%1秒后开始，请做好准备！").arg(settings_.PlayDelay);
    if (listeningCompetition()) {
        notice += QStringLiteral("<a href='%1'>%2</a> ")
                      .arg(WebPages::signedPageUrl(WebPages::musicContribution()).toHtmlEscaped(),
                           QStringLiteral("点击音乐赛投稿"));
    } else {
        notice += QStringLiteral("（当前语速为%1，设置中可调整听打语速哦！）").arg(settings_.Spd);
        if (onlineValues().certified)
            notice += details_.tips.toHtmlEscaped();
    }
    // The offline prefix goes first, ahead of either notice variant.
    return offline_ ? offlineNotice() + notice : notice;
}

void VoiceTyping::startPlayback()
{
    // Only a file of the sound folder is played, never one a path leads out of it to.
    if (audioFile_.isEmpty() || !folder_.contains(audioFile_) || QFileInfo(audioFile_).size() == 0) {
        emit titleNotice(badAudio(), -1);
        return;
    }
    // The canonical path resolves links before the path is handed to the player as a local file
    // URL.
    const QUrl source = QUrl::fromLocalFile(QFileInfo(audioFile_).canonicalFilePath());
    emit titleNotice(countdownNotice(), -1);
    // serial is taken after the increment, so stopPlayback or any later startPlayback during the
    // wait makes it stale.
    const int serial = ++playSerial_;
    waiter_.wait(settings_.PlayDelay * 1000);
    // The mode was left, or another playback began, while counting down.
    if (serial != playSerial_)
        return;
    player_.play(source);
}

void VoiceTyping::replay()
{
    // Plays again only in Listen mode, never while a download is running, and only once a file
    // exists.
    if (session_.mode() == TypingSession::Listen && !isLoading() && !audioFile_.isEmpty())
        startPlayback();
}

void VoiceTyping::stopPlayback()
{
    // The serial is raised even when the player is idle, so a countdown still waiting is
    // cancelled.
    ++playSerial_;
    if (player_.isPlaying())
        player_.stop();
}

void VoiceTyping::playMusic(const QString &url)
{
    const QUrl address(url);
    // Leader music bypasses the sound folder and the serial, and goes straight to the player.
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")) {
        qDebug().noquote() << QStringLiteral("榜首BGM不是网络地址：") + url;
        return;
    }
    player_.play(address);
}

void VoiceTyping::clearSoundFolder()
{
    // Playback stops first, so no countdown still waiting goes on to play a file the clear
    // removes.
    stopPlayback();
    folder_.clear();
}
