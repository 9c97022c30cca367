// Listen-and-type: entering the mode, the speech request, the download into the sound folder, the
// countdown and playback, the failures and the offline voice.
#include "core/app/settingsstore.h"
#include "core/online/audiodownload.h"
#include "core/online/baseapi.h"
#include "core/online/baseinfo.h"
#include "core/online/competitiondetails.h"
#include "core/online/onlinevalues.h"
#include "core/online/soundfolder.h"
#include "core/online/speechaddress.h"
#include "core/online/voicetyping.h"
#include "core/online/webpages.h"
#include "fakes/fakeaudioplayer.h"
#include "fakes/fakenetworkaccessmanager.h"
#include "fakes/fakewaiter.h"
#include "fakes/sessionrig.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtEndian>
#include <QtTest>

#include <functional>

namespace
{

// Ten characters long, so the refusal rows with limits 9 and 10 fall on each side of it.
const QString kText = QStringLiteral("天地玄黄，宇宙洪荒。");

/// A small but complete WAV file: a header and a few samples of a tone.
QByteArray wavFile(int samples = 400)
{
    // One channel of 16-bit samples; (i % 40) * 800 - 16000 ramps from -16000 to 15200, within
    // qint16.
    QByteArray pcm;
    for (int i = 0; i < samples; ++i) {
        char b[2];
        qToLittleEndian<qint16>(qint16((i % 40) * 800 - 16000), b);
        pcm.append(b, 2);
    }
    // The RIFF size is 36 plus the data: 4 for "WAVE", 24 for the fmt chunk and 8 for the data
    // header. For 400 samples that is 36 + 800 = 836, so the file is 844 bytes.
    QByteArray out("RIFF");
    char n[4];
    qToLittleEndian<quint32>(quint32(36 + pcm.size()), n);
    out.append(n, 4);
    out.append("WAVEfmt ", 8);
    // Little-endian fmt chunk: size 16, format 1 with 1 channel packed in one word, 22050 Hz, byte
    // rate 44100 = 22050 × 2, then block align 2 with 16 bits per sample.
    const quint32 fmt[] = {16, 0x00010001, 22050, 44100, 0x00100002};
    for (quint32 v : fmt) {
        qToLittleEndian<quint32>(v, n);
        out.append(n, 4);
    }
    out.append("data", 4);
    qToLittleEndian<quint32>(quint32(pcm.size()), n);
    out.append(n, 4);
    return out + pcm;
}

/// A waiter that runs something while it "waits", as the event loop would.
class ActingWaiter : public Waiter
{
public:
    // Logs the wait as FakeWaiter would and then runs a callback, so a test can act in the middle
    // of the countdown.
    ActingWaiter(QStringList *log, std::function<void()> meanwhile)
        : log_(log)
        , meanwhile_(std::move(meanwhile))
    {
    }
    void wait(int ms) override
    {
        log_->append(QStringLiteral("wait %1").arg(ms));
        meanwhile_();
    }

private:
    QStringList *log_;
    std::function<void()> meanwhile_;
};

} // namespace

class TestVoiceTyping : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusals_data();
    void refusals();
    void enteringTheModeSpeaksTheText_data();
    void enteringTheModeSpeaksTheText();
    void progressNotice_data();
    void progressNotice();
    void downloadsOfOneSecondKeepTheirFiles();
    void requestWhileLoadingIsRefused();
    void failedDownloadsPlayNothing_data();
    void failedDownloadsPlayNothing();
    void noSoundFolder();
    void offlineVoiceWhenTheServiceIsUnreachable();
    void listeningCompetitionPlaysItsRecording();
    void competitionRecordOnlyFromTheWeb_data();
    void competitionRecordOnlyFromTheWeb();
    void certifiedTextNamesItsTips();
    void stopDuringTheCountdownPlaysNothing();
    void retypeReplaysInListenModeOnly();
    void leaderMusicOnlyFromTheWeb_data();
    void leaderMusicOnlyFromTheWeb();
    void closeEmptiesTheSoundFolder();
    void soundFolderKeepsItsFilesInside();
    void audioIsRecognised_data();
    void audioIsRecognised();

private:
    /// Builds the voice typing over the rig (after the test changed info_, details_ or the waiter).
    void build(Waiter *waiter = nullptr);
    /// Lets the fake replies finish.
    void settle();
    QStringList soundFiles() const { return QDir(soundPath()).entryList(QDir::Files, QDir::Name); }
    QString soundPath() const { return dir_.filePath(QStringLiteral("Sound")); }
    // The prefix is placed after a "^" anchor inside a regular expression, so it must not hold
    // regex metacharacters.
    QStringList lines(const QString &prefix) const
    {
        return log_.filter(QRegularExpression(QLatin1Char('^') + prefix));
    }

    QTemporaryDir dir_;
    QStringList log_;
    QStringList errors_;
    FakeHttpExchange exchange_;
    BaseInfo info_;
    CompetitionDetails details_;
    std::unique_ptr<SessionRig> rig_;
    std::unique_ptr<FakeWaiter> waiter_;
    std::unique_ptr<FakeAudioPlayer> player_;
    std::unique_ptr<VoiceTyping> voice_;
};

// log_ collects notices, waits, stops and plays in one list, so the tests can check their order.
void TestVoiceTyping::init()
{
    log_.clear();
    errors_.clear();
    exchange_ = FakeHttpExchange();
    BaseAPI::setManagerFactory(
        [this](QObject *parent) { return new FakeNetworkAccessManager(exchange_, parent); });
    settings() = Settings();
    settings().ServiceUrl = QStringLiteral("http://typing.example");
    onlineValues() = OnlineValues();
    onlineValues().token = QStringLiteral("t");
    onlineValues().userName = QStringLiteral("竹友");
    info_ = BaseInfo();
    // These give a speech token, a limit of 100 characters and the speech endpoint. The service
    // token and user name set above also go into the request.
    info_.voiceToken = QStringLiteral("vt");
    info_.voiceTypingNum = 100;
    info_.voiceUrl = QStringLiteral("http://voice.example/text2audio");
    details_ = CompetitionDetails();
    rig_ = std::make_unique<SessionRig>();
    rig_->start();
    // Segment 7 with a ten-character text is the text that entering the mode speaks.
    rig_->session->loadText(7, QStringLiteral("千字文"), kText);
    waiter_ = std::make_unique<FakeWaiter>(&log_);
    player_ = std::make_unique<FakeAudioPlayer>(&log_);
    // dir_ is shared by every test, so both a leftover folder and the file that noSoundFolder puts
    // in its place are removed.
    QDir(soundPath()).removeRecursively();
    QFile::remove(soundPath()); // the blocker of noSoundFolder
}

void TestVoiceTyping::cleanup()
{
    // The voice typing holds references into the rig, so it is destroyed first.
    voice_.reset();
    rig_.reset();
    BaseAPI::setManagerFactory({});
    onlineValues() = OnlineValues();
}

void TestVoiceTyping::build(Waiter *waiter)
{
    // Uses the given waiter if there is one, or else the shared FakeWaiter. Notices are logged as
    // "notice <ms> <text>" next to the waits and plays.
    voice_ = std::make_unique<VoiceTyping>(rig_->settings, *rig_->session, info_, details_, *player_,
                                           waiter ? *waiter : *waiter_, rig_->clock, soundPath());
    connect(voice_.get(), &VoiceTyping::titleNotice, this, [this](const QString &text, int ms) {
        log_ << QStringLiteral("notice %1 %2").arg(ms).arg(text);
    });
    connect(voice_.get(), &VoiceTyping::errorBox, this, [this](const QString &text) { errors_ << text; });
}

void TestVoiceTyping::settle()
{
    // Waits up to 5 s for the current download to finish, whatever its outcome.
    QTRY_VERIFY_WITH_TIMEOUT(!voice_->isLoading(), 5000);
}

void TestVoiceTyping::refusals_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("modeEntered");
    // A length at exactly the limit (10 of 10) enters the mode and only then fails for the missing
    // speech token, while a limit of 0 refuses every text.
    QTest::newRow("logged out") << false << 100 << "vt" << VoiceTyping::loginRequired() << false;
    QTest::newRow("too long") << true << 9 << "vt" << QStringLiteral("听打模式发文字数不能超过9字哦！")
                              << false;
    QTest::newRow("exactly the limit") << true << 10 << "" << VoiceTyping::noService() << true;
    QTest::newRow("before base information")
        << true << 0 << "" << QStringLiteral("听打模式发文字数不能超过0字哦！") << false;
    QTest::newRow("no speech token") << true << 100 << "" << VoiceTyping::noService() << true;
}

void TestVoiceTyping::refusals()
{
    QFETCH(bool, loggedIn);
    QFETCH(int, limit);
    QFETCH(QString, token);
    QFETCH(QString, error);
    QFETCH(bool, modeEntered);
    if (!loggedIn)
        onlineValues().token.clear();
    info_.voiceTypingNum = limit;
    info_.voiceToken = token;
    build();
    voice_->voiceTypingSlot();
    QCOMPARE(errors_, QStringList{error});
    // The mode is chosen only once the account and the length allow it.
    QCOMPARE(rig_->session->mode(), modeEntered ? int(TypingSession::Listen) : int(TypingSession::TypeAlong));
    // Pattern 3 goes with Listen mode and 0 with TypeAlong.
    QCOMPARE(rig_->settings.Pattern, modeEntered ? 3 : 0);
    // No refusal sends a request, creates the sound folder or plays anything.
    QVERIFY(exchange_.requests.isEmpty());
    QVERIFY(!QDir(soundPath()).exists());
    QVERIFY(player_->sources.isEmpty());
}

void TestVoiceTyping::enteringTheModeSpeaksTheText_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("delay");
    QTest::addColumn<QString>("voiceName");
    // Columns are speech speed, countdown in seconds and voice name; a speed of 0 is sent as 5.
    QTest::newRow("defaults") << 5 << 1 << QStringLiteral("小竹");
    QTest::newRow("speed 0 is 5, long countdown") << 0 << 3 << QStringLiteral("小美");
    QTest::newRow("fast, no countdown") << 9 << 0 << QStringLiteral("小丫");
}

void TestVoiceTyping::enteringTheModeSpeaksTheText()
{
    QFETCH(int, speed);
    QFETCH(int, delay);
    QFETCH(QString, voiceName);
    rig_->settings.Spd = speed;
    rig_->settings.PlayDelay = delay;
    rig_->settings.Per = voiceName;
    const QByteArray audio = wavFile();
    exchange_.answer(200, audio);
    build();
    QSignalSpy modes(rig_->session.get(), &TypingSession::modeChanged);
    voice_->voiceTypingSlot();
    QVERIFY(errors_.isEmpty());
    QCOMPARE(rig_->session->mode(), int(TypingSession::Listen));
    QCOMPARE(rig_->settings.Pattern, 3);
    // Entering hides the reference text and emits modeChanged once, with the mode name as its
    // second argument.
    QVERIFY(!rig_->session->referenceVisible());
    QCOMPARE(modes.count(), 1);
    QCOMPARE(modes.first().at(1).toString(), QStringLiteral("听打模式"));
    // Loading is already true when the slot returns, because the download is asynchronous.
    QVERIFY(voice_->isLoading());
    settle();

    // The request reads the current text with the user's settings, 0 sent as 5.
    QCOMPARE(exchange_.requests.size(), 1);
    const int sentSpeed = speed == 0 ? 5 : speed;
    // The URL comes from SpeechAddress::build with the chosen speed, two fixed values of 5 and the
    // voice name.
    QCOMPARE(exchange_.requests.first().url,
             SpeechAddress::build(info_.voiceUrl, info_.voiceToken, QStringLiteral("竹友"),
                                  {sentSpeed, 5, 5, voiceName}, kText));
    // The audio lies in the sound folder under the second of the download.
    const QString name = QString::number(rig_->clock.now().toSecsSinceEpoch());
    QCOMPARE(soundFiles(), QStringList{name});
    QFile file(QDir(soundPath()).filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), audio);
    // Notice, countdown, playback of that file, in this order.
    const QString notice =
        QStringLiteral("notice -1 听打%1秒后开始，请做好准备！（当前语速为%2，设置中可调整听打语速哦！）")
            .arg(delay)
            .arg(sentSpeed);
    // The countdown waits delay × 1000 ms, so a delay of 3 logs "wait 3000" and a delay of 0 still
    // logs "wait 0".
    QCOMPARE(log_, QStringList({notice, QStringLiteral("wait %1").arg(delay * 1000),
                                QStringLiteral("play ") +
                                    QUrl::fromLocalFile(QFileInfo(file).canonicalFilePath()).toString()}));
    QCOMPARE(voice_->audioFile(), file.fileName());
    QVERIFY(!voice_->offline());
}

void TestVoiceTyping::progressNotice_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("notice");
    // Two decimals of received / total: 1 of 3 gives 33.33%, and 0 of 5000 gives 0.00%.
    QTest::newRow("a third") << qint64(1) << qint64(3) << QStringLiteral("加载音频进度：33.33%");
    QTest::newRow("done") << qint64(2048) << qint64(2048) << QStringLiteral("加载音频进度：100.00%");
    QTest::newRow("nothing yet") << qint64(0) << qint64(5000) << QStringLiteral("加载音频进度：0.00%");
}

void TestVoiceTyping::progressNotice()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(QString, notice);
    QCOMPARE(VoiceTyping::progressNotice(received, total), notice);
}

void TestVoiceTyping::downloadsOfOneSecondKeepTheirFiles()
{
    // Three bodies of different sizes let the files be told apart afterwards.
    exchange_.answer(200, wavFile(100));
    exchange_.answer(200, wavFile(200));
    exchange_.answer(200, wavFile(300));
    build();
    voice_->voiceTypingSlot();
    settle();
    voice_->speak(QStringLiteral("第二段"));
    settle();
    voice_->speak(QStringLiteral("第三段"));
    settle();
    // The clock stood still: one second, three files, none overwritten.
    const QString second = QString::number(rig_->clock.now().toSecsSinceEpoch());
    QCOMPARE(soundFiles(),
             QStringList({second, second + QStringLiteral("-2"), second + QStringLiteral("-3")}));
    // The first download stays under the bare second: 44 + 100 × 2 = 244 bytes.
    QCOMPARE(QFileInfo(QDir(soundPath()).filePath(second)).size(), qint64(wavFile(100).size()));
    QCOMPARE(QFileInfo(QDir(soundPath()).filePath(second + QStringLiteral("-3"))).size(),
             qint64(wavFile(300).size()));
    // The last one plays; each new download stopped the one playing before.
    QCOMPARE(player_->sources.size(), 3);
    QCOMPARE(player_->sources.last().fileName(), second + QStringLiteral("-3"));
    QCOMPARE(lines(QStringLiteral("stop")).size(), 2);
    // The third request carries the spoken text in its tex query item.
    QCOMPARE(
        QUrlQuery(exchange_.requests.at(2).url).queryItemValue(QStringLiteral("tex"), QUrl::FullyDecoded),
        QStringLiteral("第三段"));
}

void TestVoiceTyping::requestWhileLoadingIsRefused()
{
    exchange_.answer(200, wavFile());
    build();
    voice_->voiceTypingSlot();
    QVERIFY(voice_->isLoading());
    voice_->speak(QStringLiteral("又一段"));
    // While loading, speak only shows the stillLoading notice; one request and one playback result
    // in the end.
    QCOMPARE(log_, QStringList{QStringLiteral("notice -1 ") + VoiceTyping::stillLoading()});
    settle();
    QCOMPARE(exchange_.requests.size(), 1);
    QCOMPARE(player_->sources.size(), 1);
}

void TestVoiceTyping::failedDownloadsPlayNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // Each row must end in badAudio: a non-200 status even with real audio, error JSON, an HTML
    // page, an empty body, or a refused connection when no offline voice is set.
    QTest::newRow("status 500 with audio") << 500 << wavFile();
    QTest::newRow("status 403 with an error")
        << 403 << QByteArray(R"({"err_no":502,"err_msg":"token invalid"})");
    QTest::newRow("200 with an error") << 200 << QByteArray(R"({"err_no":501,"err_msg":"text too long"})");
    QTest::newRow("200 with a page") << 200 << QByteArray("<html><body>busy</body></html>");
    QTest::newRow("200 and empty") << 200 << QByteArray();
    QTest::newRow("connection refused, no offline voice") << 0 << QByteArray();
}

void TestVoiceTyping::failedDownloadsPlayNothing()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    if (status == 0)
        exchange_.fail();
    else
        exchange_.answer(status, body);
    build();
    voice_->voiceTypingSlot();
    settle();
    // Said at once, nothing played, and no partial file left to be played later.
    QCOMPARE(log_, QStringList{QStringLiteral("notice -1 ") + VoiceTyping::badAudio()});
    QVERIFY(player_->sources.isEmpty());
    QVERIFY(soundFiles().isEmpty());
    QVERIFY(voice_->audioFile().isEmpty());
    // A retype has nothing to replay.
    voice_->replay();
    // Replay adds no log line and plays nothing when no file was kept.
    QCOMPARE(log_.size(), 1);
    QVERIFY(player_->sources.isEmpty());
}

void TestVoiceTyping::noSoundFolder()
{
    // A file stands where the folder should be.
    QFile blocker(soundPath());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    build();
    voice_->voiceTypingSlot();
    // When the folder cannot be made, an error box is raised before any request and loading never
    // starts.
    QCOMPARE(errors_, QStringList{QStringLiteral("请在软件同目录创建 Sound 文件夹！")});
    QVERIFY(exchange_.requests.isEmpty());
    QVERIFY(!voice_->isLoading());
}

void TestVoiceTyping::offlineVoiceWhenTheServiceIsUnreachable()
{
    exchange_.fail();
    build();
    QStringList spoken;
    QList<SpeechAddress::Voice> voices;
    // The callback receives the text and the voice settings, and the bytes it returns become the
    // sound file.
    voice_->setOfflineVoice([&](const QString &text, const SpeechAddress::Voice &voice) {
        spoken << text;
        voices << voice;
        return wavFile(50);
    });
    rig_->settings.Spd = 8;
    voice_->voiceTypingSlot();
    settle();
    QCOMPARE(spoken, QStringList{kText});
    QCOMPARE(voices.first().speed, 8);
    QCOMPARE(voices.first().name, QStringLiteral("小竹"));
    QCOMPARE(soundFiles().size(), 1);
    QVERIFY(voice_->offline());
    // Exactly three lines: the notice starting with offlineNotice, the 1000 ms wait and the play.
    QCOMPARE(log_.size(), 3);
    QCOMPARE(log_.at(0),
             QStringLiteral("notice -1 ") + VoiceTyping::offlineNotice() +
                 QStringLiteral("听打1秒后开始，请做好准备！（当前语速为8，设置中可调整听打语速哦！）"));
    QCOMPARE(log_.at(1), QStringLiteral("wait 1000"));
    QCOMPARE(player_->sources.last().toLocalFile(), QFileInfo(voice_->audioFile()).canonicalFilePath());
    QFile file(voice_->audioFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), wavFile(50));

    // The service answering, but with an error, is not a case for the offline voice.
    log_.clear();
    // Status 500 is an answer, so the offline callback is not called again (still one text) and
    // badAudio is shown.
    exchange_.answer(500, QByteArray("busy"));
    voice_->speak(QStringLiteral("下一段"));
    settle();
    QCOMPARE(spoken.size(), 1);
    QCOMPARE(log_.last(), QStringLiteral("notice -1 ") + VoiceTyping::badAudio());
}

void TestVoiceTyping::listeningCompetitionPlaysItsRecording()
{
    // Certified with a competition URL: the recording at that URL is downloaded instead of the
    // speech request, and its ID3 head marks it as audio.
    details_.url = QStringLiteral("http://records.example/period42.mp3");
    details_.tips = QStringLiteral("本期赛文");
    onlineValues().certified = true;
    exchange_.answer(200, QByteArray("ID3\x04") + QByteArray(300, 'x'));
    build();
    voice_->voiceTypingSlot();
    QVERIFY(voice_->isLoading());
    // A second entry while it loads only asks for patience.
    voice_->voiceTypingSlot();
    QCOMPARE(log_, QStringList{QStringLiteral("notice -1 ") + VoiceTyping::stillLoading()});
    settle();
    QCOMPARE(exchange_.requests.size(), 1);
    QCOMPARE(exchange_.requests.first().url, QUrl(details_.url));
    QCOMPARE(rig_->session->mode(), int(TypingSession::Listen));
    // The notice ends in an escaped link to the signed music contribution page instead of the
    // speed text.
    const QString link = QStringLiteral("<a href='%1'>点击音乐赛投稿</a> ")
                             .arg(WebPages::signedPageUrl(WebPages::musicContribution()).toHtmlEscaped());
    QCOMPARE(log_.at(1), QStringLiteral("notice -1 听打1秒后开始，请做好准备！") + link);
    QVERIFY(link.contains(QStringLiteral("/Home/MusicContribution/index")));
    QCOMPARE(log_.at(2), QStringLiteral("wait 1000"));
    QCOMPARE(player_->sources.size(), 1);
    QVERIFY(player_->sources.first().isLocalFile());
}

void TestVoiceTyping::competitionRecordOnlyFromTheWeb_data()
{
    QTest::addColumn<QString>("url");
    // None of these is an http or https address, so the mode shows badAudio without a request,
    // without loading and without playback.
    QTest::newRow("local file") << "file:///etc/passwd";
    QTest::newRow("bare path") << "/home/user/secret.wav";
    QTest::newRow("other scheme") << "ftp://records.example/42.mp3";
}

void TestVoiceTyping::competitionRecordOnlyFromTheWeb()
{
    QFETCH(QString, url);
    details_.url = url;
    onlineValues().certified = true;
    exchange_.answer(200, wavFile());
    build();
    voice_->voiceTypingSlot();
    QCOMPARE(log_, QStringList{QStringLiteral("notice -1 ") + VoiceTyping::badAudio()});
    QVERIFY(exchange_.requests.isEmpty());
    QVERIFY(!voice_->isLoading());
    QVERIFY(player_->sources.isEmpty());
}

void TestVoiceTyping::certifiedTextNamesItsTips()
{
    // Tips are HTML-escaped and appended after the speed text of the notice.
    details_.tips = QStringLiteral("<b>加油</b>");
    onlineValues().certified = true;
    exchange_.answer(200, wavFile());
    build();
    voice_->voiceTypingSlot();
    settle();
    QCOMPARE(log_.first(),
             QStringLiteral("notice -1 听打1秒后开始，请做好准备！（当前语速为5，设置中可调整听打语速哦！）"
                            "&lt;b&gt;加油&lt;/b&gt;"));
}

void TestVoiceTyping::stopDuringTheCountdownPlaysNothing()
{
    exchange_.answer(200, wavFile());
    // Marks something as already playing, so starting the download logs a stop first.
    player_->playing = true; // the leader's music, say
    // stopPlayback runs inside the countdown wait, so one wait is logged and no source is ever
    // set.
    ActingWaiter waiter(&log_, [this] { voice_->stopPlayback(); });
    build(&waiter);
    voice_->voiceTypingSlot();
    settle();
    // The new download stopped the music; the mode was left during the countdown: nothing plays.
    QCOMPARE(log_.first(), QStringLiteral("stop"));
    QCOMPARE(lines(QStringLiteral("wait")).size(), 1);
    QVERIFY(player_->sources.isEmpty());
}

void TestVoiceTyping::retypeReplaysInListenModeOnly()
{
    exchange_.answer(200, wavFile());
    build();
    voice_->voiceTypingSlot();
    settle();
    QCOMPARE(player_->sources.size(), 1);
    // Replay plays the same file again after another countdown, which makes a second wait. After
    // gdSlot, replay does nothing.
    voice_->replay();
    QCOMPARE(player_->sources.size(), 2);
    QCOMPARE(player_->sources.at(1), player_->sources.at(0));
    QCOMPARE(lines(QStringLiteral("wait")).size(), 2);
    rig_->session->gdSlot();
    voice_->replay();
    QCOMPARE(player_->sources.size(), 2);
}

void TestVoiceTyping::leaderMusicOnlyFromTheWeb_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("played");
    // http and https addresses, including one with a non-ASCII path, are played as given; a file
    // URL, a bare path and an empty string play nothing.
    QTest::newRow("http") << "http://music.example/1.mp3" << true;
    QTest::newRow("https") << "https://music.example/凯歌.mp3" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("bare path") << "/home/user/secret.wav" << false;
    QTest::newRow("empty") << "" << false;
}

void TestVoiceTyping::leaderMusicOnlyFromTheWeb()
{
    QFETCH(QString, url);
    QFETCH(bool, played);
    build();
    voice_->playMusic(url);
    QCOMPARE(player_->sources, played ? QList<QUrl>{QUrl(url)} : QList<QUrl>{});
}

void TestVoiceTyping::closeEmptiesTheSoundFolder()
{
    exchange_.answer(200, wavFile());
    exchange_.answer(200, wavFile());
    build();
    voice_->voiceTypingSlot();
    settle();
    voice_->speak(QStringLiteral("又一段"));
    settle();
    QCOMPARE(soundFiles().size(), 2);
    QVERIFY(player_->playing);
    // Clearing stops playback and deletes every file but keeps the folder itself.
    voice_->clearSoundFolder();
    QVERIFY(!player_->playing);
    QVERIFY(soundFiles().isEmpty());
    QVERIFY(QDir(soundPath()).exists());
}

void TestVoiceTyping::soundFolderKeepsItsFilesInside()
{
    const SoundFolder folder(soundPath());
    QVERIFY(folder.ensure());
    QFile inside;
    // openNew names the file after the given second inside the folder.
    QVERIFY(folder.openNew(inside, 1700000000));
    inside.write("x");
    inside.close();
    QFile outside(dir_.filePath(QStringLiteral("outside.wav")));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write(wavFile());
    outside.close();
    QVERIFY(QFile::link(outside.fileName(), QDir(soundPath()).filePath(QStringLiteral("link"))));
    // contains accepts only an existing file that lies inside the folder. It refuses outside
    // files, "..", a link to an outside file, a missing name and the folder itself.
    QVERIFY(folder.contains(inside.fileName()));
    QVERIFY(!folder.contains(outside.fileName()));
    QVERIFY(!folder.contains(soundPath() + QStringLiteral("/../outside.wav")));
    QVERIFY(!folder.contains(QDir(soundPath()).filePath(QStringLiteral("link"))));
    QVERIFY(!folder.contains(QDir(soundPath()).filePath(QStringLiteral("missing"))));
    QVERIFY(!folder.contains(soundPath()));
    // Clearing removes the link, not what it points to.
    QCOMPARE(folder.clear(), 0);
    // System is added so that entries QDir lists only with that filter are counted too; the linked
    // file outside survives.
    QVERIFY(QDir(soundPath()).entryList(QDir::Files | QDir::System).isEmpty());
    QVERIFY(outside.exists());
}

void TestVoiceTyping::audioIsRecognised_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("audio");
    // Known magic heads are accepted whatever the type: RIFF…WAVE, ID3, an FF FB frame start, OggS
    // and ftyp at offset 4. RIFF without WAVE and JSON are refused even when typed as audio.
    // Unknown bytes pass only with an audio content type, and an empty head never passes.
    QTest::newRow("wav") << wavFile().left(16) << "" << true;
    QTest::newRow("mp3 with tag") << QByteArray("ID3\x03\x00") << "" << true;
    QTest::newRow("mp3 frame") << QByteArray("\xFF\xFB\x90\x64", 4) << "" << true;
    QTest::newRow("ogg") << QByteArray("OggS\x00\x02") << "" << true;
    QTest::newRow("m4a") << QByteArray("\x00\x00\x00\x20"
                                       "ftypM4A ",
                                       12)
                         << "" << true;
    QTest::newRow("RIFF but not WAVE") << QByteArray("RIFF\x10\x00\x00\x00"
                                                     "AVI LIST",
                                                     16)
                                       << "" << false;
    QTest::newRow("json") << QByteArray(R"({"err_no":500})") << "application/json" << false;
    QTest::newRow("json called audio") << QByteArray(R"({"err_no":500})") << "audio/mp3" << false;
    QTest::newRow("unknown audio") << QByteArray("\x01\x02\x03\x04", 4) << "audio/x-unknown" << true;
    QTest::newRow("unknown bytes") << QByteArray("\x01\x02\x03\x04", 4) << "" << false;
    QTest::newRow("empty") << QByteArray() << "audio/wav" << false;
}

void TestVoiceTyping::audioIsRecognised()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, type);
    QFETCH(bool, audio);
    QCOMPARE(AudioDownload::looksLikeAudio(head, type), audio);
}

QTEST_GUILESS_MAIN(TestVoiceTyping)
#include "tst_voicetyping.moc"
