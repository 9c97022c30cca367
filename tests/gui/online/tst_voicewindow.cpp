// Listen-and-type in the main window against a fake service: the mode menu, the hidden reference,
// the countdown in the title, the window's media player, leaving the mode and the close.
#include "core/app/datafolder.h"
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/online/baseapi.h"
#include "core/online/onlinevalues.h"
#include "core/online/speechaddress.h"
#include "core/online/voicetyping.h"
#include "core/session/typingsession.h"
#include "fakes/fakenetworkaccessmanager.h"
#include "gui/main/frmmain.h"
#include "gui/main/menubuilder.h"
#include "gui/main/publishingpanel.h"
#include "gui/main/qtaudioplayer.h"
#include "platform/platform.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QUrlQuery>
#include <QtEndian>
#include <QtTest>

namespace
{

// Title and content served for a random text and as the competition text; the content has 12
// characters.
const QString kTitle = QStringLiteral("春晓");
const QString kContent = QStringLiteral("春眠不觉晓，处处闻啼鸟。");

QByteArray reply(int code, const QString &msg)
{
    FakeHttpExchange scratch;
    scratch.reply(code, msg);
    return scratch.answers.first().body;
}

// Unlike a marker-returning lookup, this gives an empty string for a missing key.
QString field(const QByteArray &body, const QString &key)
{
    return QUrlQuery(QString::fromUtf8(body)).queryItemValue(key, QUrl::FullyDecoded);
}

/// Half a second of a 440 Hz tone as a 16-bit mono WAV file.
QByteArray toneWav()
{
    // At 22050 samples per second, half a second is 11025 samples, or 22050 bytes of PCM.
    const int rate = 22050;
    QByteArray pcm;
    for (int i = 0; i < rate / 2; ++i) {
        char b[2];
        // (i·880/22050) mod 2 flips every half period of 440 Hz. Samples 0 to 25 give 0, hence
        // −8000, and sample 26 gives 1, hence +8000, making a square wave.
        qToLittleEndian<qint16>(qint16((i * 440 * 2 / rate) % 2 ? 8000 : -8000), b);
        pcm.append(b, 2);
    }
    // The RIFF size is 36 plus the data size, so the whole file is 44 + 22050 = 22094 bytes, the
    // size later expected on disk.
    QByteArray out("RIFF");
    char n[4];
    qToLittleEndian<quint32>(quint32(36 + pcm.size()), n);
    out.append(n, 4);
    out.append("WAVEfmt ", 8);
    // The fmt chunk words are: chunk size 16, PCM format 1 with one channel packed into one word,
    // the sample rate, a byte rate of rate·2 for 16-bit mono, and block align 2 with 16 bits per
    // sample packed together.
    for (quint32 v : {16u, 0x00010001u, quint32(rate), quint32(rate * 2), 0x00100002u}) {
        qToLittleEndian<quint32>(v, n);
        out.append(n, 4);
    }
    out.append("data", 4);
    qToLittleEndian<quint32>(quint32(pcm.size()), n);
    out.append(n, 4);
    return out + pcm;
}

} // namespace

// Fixture for listen-and-type in the main window. The responder serves WAV bytes for speech and
// recording URLs, and each slot starts with an empty Sound folder under the data folder.
class TestVoiceWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listenAndTypeFromTheModeMenu();
    void listeningCompetitionPlaysItsRecording();
    void leaderMusicPlaysOnYes();
    void publisherReadsSegmentsAloud();
    void retypeReplaysTheAudio();
    void rulesNoticeFromItsMenu();
    void closeEmptiesTheSoundFolder();

private:
    void startWindow(bool loggedIn);
    /// Clicks a mode entry in the open mode menu, as a user would.
    void chooseMode(int index);
    QString title() const { return window_->findChild<QLabel *>(QStringLiteral("lab_Title"))->text(); }
    // Only requests for speech synthesis are returned; the competition recording's path is not
    // counted.
    QList<FakeHttpExchange::Request> speechRequests() const;

    QTemporaryDir dir_;
    std::unique_ptr<Platform> platform_ = Platform::createNull();
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<TypingRecords> records_;
    FakeHttpExchange exchange_;
    std::unique_ptr<frmMain> window_;
};

void TestVoiceWindow::initTestCase()
{
    QVERIFY(dir_.isValid());
    QDir::setCurrent(dir_.path());
    // The data folder must resolve to the temporary directory, so the Sound folder used below
    // stays inside it.
    QCOMPARE(DataFolder::path(), QDir(dir_.path()).canonicalPath());
}

void TestVoiceWindow::init()
{
    settings() = Settings();
    settings().ServiceUrl = QStringLiteral("http://svc");
    onlineValues() = OnlineValues();
    exchange_ = FakeHttpExchange();
    // Audio paths are answered with raw WAV bytes before the /index.php prefix is stripped, since
    // they are not API calls. getContent includes the recording URL only when the form's
    // competitionType is "1"; otherwise url is empty and the text must be synthesized.
    exchange_.responder = [](const FakeHttpExchange::Request &r) {
        FakeHttpExchange::Answer a;
        if (r.url.path() == QLatin1String("/text2audio") ||
            r.url.path() == QLatin1String("/records/42.wav")) {
            a.body = toneWav();
            return a;
        }
        const QString path = r.url.path().mid(QStringLiteral("/index.php").size());
        if (path == QLatin1String("/Api/System/getBaseInfo"))
            a.body = reply(0, field(r.body, QStringLiteral("token")) == QLatin1String("tok")
                                  ? QStringLiteral(R"({"isLogin":1,"voiceToken":"vt","voiceTypingNum":300,)"
                                                   R"("voiceUrl":"http://svc/text2audio"})")
                                  : QStringLiteral(R"({"isLogin":0})"));
        else if (path == QLatin1String("/Api/Text/getContent"))
            a.body = reply(
                0, QStringLiteral(R"({"period":"42","name":"听打赛第42期","content":"%1","tips":"",)"
                                  R"("winner_music_url":"http://svc/music/1.mp3","winner_username":"冠军",)"
                                  R"("url":"%2","skill_key":""})")
                       .arg(kContent, field(r.body, QStringLiteral("competitionType")) == QLatin1String("1")
                                          ? QStringLiteral("http://svc/records/42.wav")
                                          : QString()));
        else if (path == QLatin1String("/Api/Text/getRandomText"))
            a.body = reply(0, QStringLiteral(R"({"name":"%1","content":"%2"})").arg(kTitle, kContent));
        else
            a.body = reply(0, QStringLiteral("ok"));
        return a;
    };
    BaseAPI::setManagerFactory(
        [this](QObject *parent) { return new FakeNetworkAccessManager(exchange_, parent); });
    // The Sound folder is wiped before each slot so audio files from an earlier slot cannot
    // satisfy a check.
    QDir(DataFolder::filePath(QStringLiteral("Sound"))).removeRecursively();
}

void TestVoiceWindow::cleanup()
{
    window_.reset();
    records_.reset();
    store_.reset();
    BaseAPI::setManagerFactory({});
    settings() = Settings();
    onlineValues() = OnlineValues();
}

void TestVoiceWindow::startWindow(bool loggedIn)
{
    store_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("records.ini")), QSettings::IniFormat);
    store_->clear();
    if (loggedIn) {
        store_->setValue(QStringLiteral("MzConfig/CurrentUserName"), QStringLiteral("竹友"));
        store_->setValue(QStringLiteral("MzConfig/Token"), QStringLiteral("tok"));
    }
    records_ = std::make_unique<TypingRecords>(*store_);
    records_->load(QDate::currentDate());
    window_ = std::make_unique<frmMain>(*platform_, *records_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QTRY_VERIFY(std::any_of(exchange_.requests.begin(), exchange_.requests.end(), [](const auto &r) {
        return r.url.path().endsWith(QLatin1String("/Api/System/getBaseInfo"));
    }));
    // The answer is applied on the event loop.
    QTest::qWait(0);
}

void TestVoiceWindow::chooseMode(int index)
{
    QMenu *modes = window_->menus()->menu(QStringLiteral("模式"));
    // The menu is popped up and exposed before the click, so actionGeometry reports real
    // coordinates for the entry at index.
    modes->popup(window_->mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(modes));
    QTest::mouseClick(modes, Qt::LeftButton, {}, modes->actionGeometry(modes->actions().at(index)).center());
}

QList<FakeHttpExchange::Request> TestVoiceWindow::speechRequests() const
{
    QList<FakeHttpExchange::Request> out;
    for (const auto &r : exchange_.requests) {
        if (r.url.path() == QLatin1String("/text2audio"))
            out << r;
    }
    return out;
}

void TestVoiceWindow::listenAndTypeFromTheModeMenu()
{
    startWindow(true);
    TypingSession *session = window_->session();
    window_->runCommand(QStringLiteral("getRandomTextSlot"));
    QTRY_COMPARE(session->currentText().title, kTitle);
    auto *reference = window_->findChild<QTextEdit *>(QStringLiteral("textEdit"));
    QVERIFY(reference->isVisible());
    auto *player = window_->findChild<QtAudioPlayer *>();
    QVERIFY(player);

    // Entry 3 of the mode menu is listen-and-type, as the mode, Pattern 3 and menu title checks
    // below confirm.
    chooseMode(3);
    QMenu *modes = window_->menus()->menu(QStringLiteral("模式"));
    QCOMPARE(session->mode(), int(TypingSession::Listen));
    QCOMPARE(settings().Pattern, 3);
    QCOMPARE(modes->title(), QStringLiteral("听打模式"));
    QVERIFY(modes->actions().at(3)->isChecked());
    QVERIFY(!reference->isVisible());

    // The text is asked for in the user's voice, and the countdown stands in the title.
    QTRY_COMPARE(speechRequests().size(), 1);
    const QUrlQuery query(speechRequests().first().url);
    QCOMPARE(query.queryItemValue(QStringLiteral("tex"), QUrl::FullyDecoded), kContent);
    // The cuid parameter identifies the stored user through SpeechAddress::userTag.
    QCOMPARE(query.queryItemValue(QStringLiteral("cuid")), SpeechAddress::userTag(QStringLiteral("竹友")));
    QTRY_VERIFY2(title().contains(
                     QStringLiteral("听打1秒后开始，请做好准备！（当前语速为5，设置中可调整听打语速哦！）")),
                 qPrintable(title()));
    // After the countdown the window's player has the file of the sound folder and decodes it.
    QMediaPlayer &media = player->mediaPlayer();
    QTRY_VERIFY_WITH_TIMEOUT(media.media().request().url().isLocalFile(), 10000);
    const QString played = media.media().request().url().toLocalFile();
    // The player gets a local file inside the Sound folder, whose size equals the 22094 bytes
    // served, so the download was stored unchanged.
    QCOMPARE(QFileInfo(played).absolutePath(),
             QFileInfo(DataFolder::filePath(QStringLiteral("Sound"))).canonicalFilePath());
    QCOMPARE(QFileInfo(played).size(), qint64(toneWav().size()));
    // Any of these three statuses shows the file decoded; the timeout allows for a slow audio
    // backend.
    QTRY_VERIFY_WITH_TIMEOUT(media.mediaStatus() == QMediaPlayer::LoadedMedia ||
                                 media.mediaStatus() == QMediaPlayer::BufferedMedia ||
                                 media.mediaStatus() == QMediaPlayer::EndOfMedia,
                             10000);
    QCOMPARE(media.error(), QMediaPlayer::NoError);

    // Typing ends at the reference's length whatever was typed; the reference comes back.
    auto *typing = window_->findChild<QTextEdit *>(QStringLiteral("textEdit2"));
    typing->setFocus();
    QInputMethodEvent commit;
    // All 12 committed characters are 一 and none match the text, yet the session still finishes at
    // the reference's length.
    commit.setCommitString(QString(kContent.size(), QChar(0x4E00)));
    QApplication::sendEvent(typing, &commit);
    QTRY_VERIFY(session->isFinished());
    QVERIFY(reference->isVisible());

    // Type-along again: the player stops and the start-up text returns.
    chooseMode(0);
    QCOMPARE(session->mode(), int(TypingSession::TypeAlong));
    QVERIFY(media.state() != QMediaPlayer::PlayingState);
    // Leaving listen mode swaps the listened text for the start-up text.
    QCOMPARE(session->currentText().title, QStringLiteral("快捷键介绍"));
    QVERIFY(reference->isVisible());
}

void TestVoiceWindow::listeningCompetitionPlaysItsRecording()
{
    startWindow(true);
    TypingSession *session = window_->session();
    auto *reference = window_->findChild<QTextEdit *>(QStringLiteral("textEdit"));
    // The request to the recording's URL below shows this slot asked for competitionType "1",
    // since only then does the reply carry that URL.
    window_->runCommand(QStringLiteral("voiceCompetitionSlot"));
    QTRY_COMPARE(session->currentText().title, QStringLiteral("听打赛第42期"));
    // Installed hidden, in listen-and-type mode, and the recording of the reply is what plays.
    QVERIFY(!reference->isVisible());
    QTRY_COMPARE(session->mode(), int(TypingSession::Listen));
    QCOMPARE(window_->menus()->menu(QStringLiteral("模式"))->title(), QStringLiteral("听打模式"));
    auto *player = window_->findChild<QtAudioPlayer *>();
    QTRY_VERIFY_WITH_TIMEOUT(player->mediaPlayer().media().request().url().isLocalFile(), 10000);
    // No synthesis request was posted: the recording replaces text-to-speech for a competition.
    QVERIFY(speechRequests().isEmpty());
    QVERIFY(std::any_of(exchange_.requests.begin(), exchange_.requests.end(), [](const auto &r) {
        return r.url == QUrl(QStringLiteral("http://svc/records/42.wav"));
    }));
    QVERIFY2(title().contains(QStringLiteral("听打1秒后开始，请做好准备！<a href=")), qPrintable(title()));
    QVERIFY(title().contains(QStringLiteral("点击音乐赛投稿</a>")));
    // A listening competition never asks about the leader's music: no box was in the way.
    QVERIFY(!reference->isVisible());
}

void TestVoiceWindow::leaderMusicPlaysOnYes()
{
    startWindow(true);
    // The question comes once the reply is in: answered "是" as soon as it shows.
    QString question;
    QTimer watcher;
    // Polls every 20 ms for a visible modal dialog, records its labInfo text once and accepts it.
    // The QTRY loops keep processing events, so the timer still fires while the box runs its own
    // loop.
    connect(&watcher, &QTimer::timeout, this, [&question] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(w);
            if (dialog && dialog->isVisible() && dialog->isModal() && question.isEmpty()) {
                question = dialog->findChild<QLabel *>(QStringLiteral("labInfo"))->text();
                dialog->accept();
            }
        }
    });
    watcher.start(20);
    window_->runCommand(QStringLiteral("getNormalCompetitionTextSlot"));
    QTRY_COMPARE(question, QStringLiteral("是否播放榜首BGM？"));
    auto *player = window_->findChild<QtAudioPlayer *>();
    // The leader's music is handed to the player as its remote URL, not as a file of the Sound
    // folder.
    QTRY_COMPARE(player->mediaPlayer().media().request().url(),
                 QUrl(QStringLiteral("http://svc/music/1.mp3")));
    // The text itself is typed along as usual.
    QCOMPARE(window_->session()->mode(), int(TypingSession::TypeAlong));
    QVERIFY(window_->findChild<QTextEdit *>(QStringLiteral("textEdit"))->isVisible());
}

void TestVoiceWindow::publisherReadsSegmentsAloud()
{
    startWindow(true);
    window_->runCommand(QStringLiteral("getRandomTextSlot"));
    QTRY_COMPARE(window_->session()->currentText().title, kTitle);
    chooseMode(3);
    QTRY_COMPARE(speechRequests().size(), 1);
    auto *player = window_->findChild<QtAudioPlayer *>();
    QTRY_VERIFY_WITH_TIMEOUT(player->mediaPlayer().media().request().url().isLocalFile(), 10000);
    const QUrl first = player->mediaPlayer().media().request().url();
    // The publisher's next segment is read aloud, into a file of its own.
    auto *publishing = window_->findChild<PublishingPanel *>();
    QVERIFY(publishing);
    // Reading another segment posts a second synthesis request with that exact text, and the
    // player moves to a different local file.
    publishing->readAloud(QStringLiteral("第二段：夜来风雨声"));
    QTRY_COMPARE(speechRequests().size(), 2);
    QCOMPARE(QUrlQuery(speechRequests().last().url).queryItemValue(QStringLiteral("tex"), QUrl::FullyDecoded),
             QStringLiteral("第二段：夜来风雨声"));
    QTRY_VERIFY_WITH_TIMEOUT(player->mediaPlayer().media().request().url() != first, 10000);
    QVERIFY(player->mediaPlayer().media().request().url().isLocalFile());
}

void TestVoiceWindow::retypeReplaysTheAudio()
{
    startWindow(true);
    window_->runCommand(QStringLiteral("getRandomTextSlot"));
    QTRY_COMPARE(window_->session()->currentText().title, kTitle);
    chooseMode(3);
    auto *voice = window_->findChild<VoiceTyping *>();
    QVERIFY(voice);
    // The audio file must be known and no longer loading before typing, or the reset below could
    // start a new download.
    QTRY_VERIFY_WITH_TIMEOUT(!voice->audioFile().isEmpty() && !voice->isLoading(), 10000);
    auto *player = window_->findChild<QtAudioPlayer *>();
    QTRY_VERIFY_WITH_TIMEOUT(player->mediaPlayer().media().request().url().isLocalFile(), 10000);
    auto *typing = window_->findChild<QTextEdit *>(QStringLiteral("textEdit2"));
    typing->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("春眠"));
    QApplication::sendEvent(typing, &commit);
    QCOMPARE(typing->toPlainText(), QStringLiteral("春眠"));

    // "重打" (F3): the session starts over and the same audio is counted down and played again.
    QSignalSpy notices(voice, &VoiceTyping::titleNotice);
    window_->runCommand(QStringLiteral("doResetSlot"));
    QTRY_VERIFY(typing->toPlainText().isEmpty());
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.first().at(0).toString().startsWith(QStringLiteral("听打1秒后开始")));
    // No new synthesis request: the reset replays the file already held, compared through
    // canonical paths.
    QCOMPARE(speechRequests().size(), 1);
    QCOMPARE(player->mediaPlayer().media().request().url().toLocalFile(),
             QFileInfo(voice->audioFile()).canonicalFilePath());
}

void TestVoiceWindow::rulesNoticeFromItsMenu()
{
    startWindow(false);
    // Exactly one action is bound to the rules slot, and it works with no login stored.
    const QList<QAction *> entries = window_->menus()->actions(QStringLiteral("voiceCompetitionRulesSlot"));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first()->text(), QStringLiteral("听打规则"));
    entries.first()->trigger();
    QVERIFY2(title().contains(QStringLiteral("非严格对照模式，打出所听到的内容即可，不要求顺序一对一一致。"
                                             "错误率10%以内均可上传，成绩结果为错一罚五。")),
             qPrintable(title()));
}

void TestVoiceWindow::closeEmptiesTheSoundFolder()
{
    startWindow(false);
    const QDir sound(DataFolder::filePath(QStringLiteral("Sound")));
    QVERIFY(sound.mkpath(QStringLiteral(".")));
    // Two audio files are placed directly in the folder before closing.
    for (const char *name : {"1700000000", "1700000000-2"}) {
        QFile file(sound.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(toneWav());
    }
    window_->close();
    QVERIFY(!window_->isVisible());
    // Closing deletes the folder's files but keeps the folder itself.
    QVERIFY(sound.entryList(QDir::Files).isEmpty());
    QVERIFY(sound.exists());
}

QTEST_MAIN(TestVoiceWindow)
#include "tst_voicewindow.moc"
