// Speech, downloads, pictures and pages of the service, fetched over HTTP.
#include "servicefixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QtEndian>
#include <QtTest>
#include <httplib.h>

class tst_ServerMedia : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void speechIsMonoPcmWav();
    void speechRefusals_data();
    void speechRefusals();
    void listeningCompetitionSpeaksItsText();
    void downloadAnnouncesSizeAndChecksum();
    void downloadNames_data();
    void downloadNames();
    void splitPicture();
    void importedTextsAreServed();
    void pagesKnowTheSignedVisitor_data();
    void pagesKnowTheSignedVisitor();
    void leaderChoosesTheWinnerMusic();
    void helpPagesOfTheProgram_data();
    void helpPagesOfTheProgram();
    void forumShowsPostsEscaped();

private:
    QString speechPath(const QString &text, const QString &token) const
    {
        // Builds the query the program sends for speech: only the text is percent-encoded, while
        // the token is appended as is and the other voice settings are fixed. An empty text leaves
        // "tex=" with nothing after it, which the "empty text" row expects to be refused with 400.
        return QStringLiteral("/text2audio?lan=zh&tok=") + token +
               QStringLiteral("&ctp=1&cuid=0123&spd=5&pit=5&vol=5&per=1&tex=") +
               QString::fromLatin1(QUrl::toPercentEncoding(text));
    }
    /// The signed page query the program appends for a logged-in user.
    QString signedQuery(const QString &token) const
    {
        // The timestamp is fixed here rather than read from the fixture clock, and the page rows
        // still expect signed requests to get 200. Values go into the query without
        // percent-encoding, so they must stay plain query-safe text.
        const ServiceFixture::Params common = {{QStringLiteral("from"), QStringLiteral("pc")},
                                               {QStringLiteral("timestamp"), QStringLiteral("1700000000")},
                                               {QStringLiteral("token"), token},
                                               {QStringLiteral("version"), QStringLiteral("v1.68")}};
        QString q;
        for (auto it = common.constBegin(); it != common.constEnd(); ++it)
            q += it.key() + QLatin1Char('=') + it.value() + QLatin1Char('&');
        // The sign covers exactly the four pairs above, salted with the fixture's salt. The
        // "forged" cases change v1.68 to v9.99 only after signing, so the pairs and the sign no
        // longer agree and the service must answer 403.
        return q + QStringLiteral("sign=") +
               QString::fromLatin1(ServiceFixture::sign(common, f.config.signSalt));
    }

    // Started in initTestCase and shared by every test in this class, so users and files made by
    // one test stay visible to the later ones.
    ServiceFixture f;
    // Read from getBaseInfo once at start-up; the speech tests send it as "tok", and any other
    // value is expected to get 403.
    QString voiceToken;
    // The exact bytes written to downloads/mz.7z, kept so the download test can compare the body
    // and hash against them.
    QByteArray package;
};

void tst_ServerMedia::initTestCase()
{
    // Every file the tests fetch is written into the fixture's data folder before the service
    // starts.
    QDir().mkpath(f.dataPath(QStringLiteral("downloads")));
    QDir().mkpath(f.dataPath(QStringLiteral("Public/Cf/86cf")));
    // A fixed, non-constant byte pattern of 300000 bytes. For example, i = 1 gives 7919 % 251 =
    // 138, and every value stays within 0 to 250.
    for (int i = 0; i < 300000; ++i)
        package.append(char((qint64(i) * 7919) % 251));
    QFile file(f.dataPath(QStringLiteral("downloads/mz.7z")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(package);
    file.close();
    // The picture's name is a Chinese character; splitPicture asks for it by its percent-encoded
    // UTF-8 name.
    QFile picture(f.dataPath(QStringLiteral("Public/Cf/86cf/王.gif")));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("GIF89a-picture");
    picture.close();
    QDir().mkpath(f.dataPath(QStringLiteral("texts")));
    QFile poem(f.dataPath(QStringLiteral("texts/静夜思.txt")));
    QVERIFY(poem.open(QIODevice::WriteOnly));
    // The text mixes "\r\n" and "\n" line ends; importedTextsAreServed expects both breaks to be
    // gone from the served content.
    poem.write(QStringLiteral("床前明月光，\r\n疑是地上霜。\n").toUtf8());
    poem.close();
    QDir().mkpath(f.dataPath(QStringLiteral("music")));
    QFile song(f.dataPath(QStringLiteral("music/凯歌.mp3")));
    QVERIFY(song.open(QIODevice::WriteOnly));
    song.write("ID3-song");
    song.close();
    // Lies outside downloads, music and Public, so any traversal test that gets its contents back
    // has escaped those folders.
    QFile secret(f.dataPath(QStringLiteral("secret.txt")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("not for download");
    secret.close();

    QString error;
    QVERIFY2(f.start(&error), qPrintable(error));
    voiceToken = ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo")))
                     .value(QStringLiteral("voiceToken"))
                     .toString();
    // Without this token every speech request would fail with 403, so the suite stops here rather
    // than later.
    QVERIFY(!voiceToken.isEmpty());
}

void tst_ServerMedia::speechIsMonoPcmWav()
{
    int status = 0;
    QByteArray type;
    const QByteArray wav =
        f.get(speechPath(QStringLiteral("山不在高，有仙则名。"), voiceToken), &status, "Content-Type", &type);
    QCOMPARE(status, 200);
    QCOMPARE(type, QByteArray("audio/wav"));
    // The header is 44 bytes. 22050 more bytes hold 11025 samples of 2 bytes each, which at 22050
    // Hz is half a second of sound.
    QVERIFY(wav.size() > 44 + 22050); // more than half a second of speech
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    // The RIFF size counts everything after its own 8 bytes of tag and length.
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(wav.size() - 8));
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 20), quint16(1));     // PCM
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 22), quint16(1));     // mono
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), quint32(22050)); // sample rate
    // The byte rate must equal sample rate × channels × bytes per sample: 22050 × 1 × 2 = 44100.
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 28), quint32(44100)); // byte rate
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 34), quint16(16));    // bits
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    // The data length is the file size minus 44, so the header must be exactly 44 bytes with no
    // extra chunks before the samples.
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(wav.size() - 44));
    // Not silence: some sample is loud.
    int loudest = 0;
    // Reads each sample as signed 16-bit little-endian. The i + 1 bound stops before a lone
    // trailing byte.
    for (int i = 44; i + 1 < wav.size(); i += 2)
        loudest = qMax(loudest, qAbs(int(qFromLittleEndian<qint16>(wav.constData() + i))));
    QVERIFY(loudest > 1000);
}

void tst_ServerMedia::speechRefusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToken");
    QTest::addColumn<int>("status");
    // The three rows test the voice token, the empty text and the length limit one at a time. A
    // 1100-character text is over the limit the service enforces.
    QTest::newRow("wrong token") << QStringLiteral("你好") << false << 403;
    QTest::newRow("empty text") << QString() << true << 400;
    QTest::newRow("too long") << QString(1100, QLatin1Char('a')) << true << 400;
}

void tst_ServerMedia::speechRefusals()
{
    QFETCH(QString, text);
    QFETCH(bool, rightToken);
    QFETCH(int, status);
    int got = 0;
    // Only the status is checked; the body of a refusal is ignored.
    f.get(speechPath(text, rightToken ? voiceToken : QStringLiteral("guess")), &got);
    QCOMPARE(got, status);
}

void tst_ServerMedia::listeningCompetitionSpeaksItsText()
{
    const QString token = f.newUser(QStringLiteral("listener"));
    const QJsonObject comp =
        ServiceFixture::payload(f.post(QStringLiteral("/Api/Text/getContent"),
                                       {{QStringLiteral("competitionType"), QStringLiteral("1")}}, token));
    // The competition of type 1 gives a speech URL that must point back at this service's own
    // host, port and /text2audio path.
    const QUrl url(comp.value(QStringLiteral("url")).toString());
    QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
    QCOMPARE(url.port(), f.port());
    QCOMPARE(url.path(), QStringLiteral("/text2audio"));
    int status = 0;
    // Removing the scheme and authority leaves the encoded path and query, which is the form f.get
    // expects.
    const QByteArray wav =
        f.get(url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded), &status);
    QCOMPARE(status, 200);
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
}

void tst_ServerMedia::downloadAnnouncesSizeAndChecksum()
{
    int status = 0;
    QByteArray checksum;
    // The service sends the SHA-256 of the file as a hex header, so the test compares it to a hash
    // it computes itself from the same bytes.
    const QByteArray body = f.get(QStringLiteral("/mz.7z"), &status, "X-Content-SHA256", &checksum);
    QCOMPARE(status, 200);
    QCOMPARE(body, package);
    const QByteArray expected = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
    QCOMPARE(checksum, expected);
    // getBaseInfo announces each download under its URL path, with its size and hash; they must
    // match what the download route serves.
    const QJsonObject announced = ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo")))
                                      .value(QStringLiteral("downloads"))
                                      .toObject()
                                      .value(QStringLiteral("/mz.7z"))
                                      .toObject();
    QCOMPARE(announced.value(QStringLiteral("size")).toInt(), package.size());
    QCOMPARE(announced.value(QStringLiteral("sha256")).toString().toLatin1(), expected);

    // The program file of an update has a Chinese name, sent percent-encoded.
    QFile exe(f.dataPath(QStringLiteral("downloads/墨竹跟打器v1.69.exe")));
    QVERIFY(exe.open(QIODevice::WriteOnly));
    exe.write("MZ-program");
    exe.close();
    // The Chinese file name must be percent-encoded in the request path and still map to the file
    // on disk.
    QCOMPARE(f.get(QLatin1Char('/') +
                       QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("墨竹跟打器v1.69.exe"))),
                   &status),
             QByteArray("MZ-program"));
    QCOMPARE(status, 200);
    QVERIFY(ServiceFixture::payload(f.post(QStringLiteral("/Api/System/getBaseInfo")))
                .value(QStringLiteral("downloads"))
                .toObject()
                .contains(QStringLiteral("/墨竹跟打器v1.69.exe")));

    // A changed file is announced anew.
    QFile file(f.dataPath(QStringLiteral("downloads/mz.7z")));
    // Appending "tail" changes the file after it has been served once; the new checksum must cover
    // package + "tail", so a hash from the earlier request must not be reused.
    QVERIFY(file.open(QIODevice::Append));
    file.write("tail");
    file.close();
    f.get(QStringLiteral("/mz.7z"), &status, "X-Content-SHA256", &checksum);
    QCOMPARE(checksum, QCryptographicHash::hash(package + "tail", QCryptographicHash::Sha256).toHex());
}

void tst_ServerMedia::downloadNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << QStringLiteral("/mz.apk");
    // %2F is an encoded slash, so this row asks for secret.txt one folder up from downloads.
    QTest::newRow("file beside the folder") << QStringLiteral("/..%2Fsecret.txt");
    QTest::newRow("dot dot") << QStringLiteral("/..");
    QTest::newRow("database") << QStringLiteral("/mozhu.sqlite");
}

void tst_ServerMedia::downloadNames()
{
    QFETCH(QString, path);
    int status = 0;
    const QByteArray body = f.get(path, &status);
    // Either a 404 or a 400 counts as a refusal; the other check makes sure the file's contents
    // never leak, whatever the status.
    QVERIFY2(status == 404 || status == 400, qPrintable(QString::number(status)));
    QVERIFY(!body.contains("not for download"));
}

void tst_ServerMedia::splitPicture()
{
    int status = 0;
    QCOMPARE(f.get(QStringLiteral("/index.php/Public/Cf/86cf/%E7%8E%8B.gif"), &status),
             QByteArray("GIF89a-picture"));
    QCOMPARE(status, 200);
    // A different character, for which no picture exists, must get 404.
    f.get(QStringLiteral("/index.php/Public/Cf/86cf/%E4%BA%BA.gif"), &status);
    QCOMPARE(status, 404);
    // Traversal through encoded slashes is answered like a missing picture, with 404.
    f.get(QStringLiteral("/index.php/Public/Cf/86cf/..%2F..%2F..%2Fsecret.txt"), &status);
    QCOMPARE(status, 404);
    // The base address answers with a page: the split-diagram window takes that as "online".
    QVERIFY(!f.get(QStringLiteral("/index.php"), &status).isEmpty());
    QCOMPARE(status, 200);
}

void tst_ServerMedia::importedTextsAreServed()
{
    const QJsonObject reply = f.post(QStringLiteral("/Api/Text/getTextInfo"),
                                     {{QStringLiteral("textTitle"), QStringLiteral("静夜思")}});
    QCOMPARE(ServiceFixture::payload(reply).value(QStringLiteral("content")).toString(),
             QStringLiteral("床前明月光，疑是地上霜。"));
    // getTxt's "msg" is a JSON array of titles.
    const QJsonArray titles =
        QJsonDocument::fromJson(
            f.post(QStringLiteral("/Api/Text/getTxt")).value(QStringLiteral("msg")).toString().toUtf8())
            .array();
    // The list also includes 陋室铭, which initTestCase never writes, as well as the imported poem.
    QVERIFY(titles.contains(QStringLiteral("静夜思")));
    QVERIFY(titles.contains(QStringLiteral("陋室铭")));
}

void tst_ServerMedia::pagesKnowTheSignedVisitor_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("contains");
    QTest::newRow("records, signed") << QStringLiteral("/index.php/Home/Index/mydzjl")
                                     << QStringLiteral("signed") << 200
                                     << QStringLiteral("pageuser的打字记录");
    QTest::newRow("records, bare") << QStringLiteral("/index.php/Home/Index/mydzjl") << QString() << 403
                                   << QStringLiteral("请先登录！");
    QTest::newRow("records, forged sign") << QStringLiteral("/index.php/Home/Index/mydzjl")
                                          << QStringLiteral("forged") << 403 << QStringLiteral("请先登录！");
    QTest::newRow("csv, signed") << QStringLiteral("/index.php/Index/download") << QStringLiteral("signed")
                                 << 200 << QStringLiteral("时间,标题,速度");
    QTest::newRow("home, signed") << QStringLiteral("/index.php") << QStringLiteral("signed") << 200
                                  << QStringLiteral("欢迎您，pageuser");
    QTest::newRow("registration") << QStringLiteral("/") << QString() << 200
                                  << QStringLiteral("name=\"password2\"");
    QTest::newRow("unknown page") << QStringLiteral("/index.php/Nothing/here") << QString() << 404
                                  << QStringLiteral("页面不存在");
    QTest::newRow("rank overview") << QStringLiteral("/index.php/Rank/result") << QString() << 200
                                   << QStringLiteral("今日排行");
    QTest::newRow("sect post") << QStringLiteral("/index.php/Home/Post/index/tid/2862") << QString() << 200
                               << QStringLiteral("墨竹江湖全新玩法");
}

void tst_ServerMedia::pagesKnowTheSignedVisitor()
{
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(QString, contains);
    // A function-local static is set on the first row only, so "pageuser" is registered once and
    // every later row reuses the same token.
    static const QString token = f.newUser(QStringLiteral("pageuser"));
    QString target = path;
    if (query == QLatin1String("signed"))
        target += QLatin1Char('?') + signedQuery(token);
    else if (query == QLatin1String("forged"))
        target +=
            QLatin1Char('?') + signedQuery(token).replace(QStringLiteral("v1.68"), QStringLiteral("v9.99"));
    int got = 0;
    const QString body = QString::fromUtf8(f.get(target, &got));
    QCOMPARE(got, status);
    QVERIFY2(body.contains(contains), qPrintable(body.left(300)));
}

void tst_ServerMedia::leaderChoosesTheWinnerMusic()
{
    const QString leader = f.newUser(QStringLiteral("领跑者"));
    const QString follower = f.newUser(QStringLiteral("追赶者"));
    // Competition type 0 returns the current text's name and, for other users, the leader's chosen
    // music URL.
    auto competition = [this](const QString &token) {
        return ServiceFixture::payload(f.post(QStringLiteral("/Api/Text/getContent"),
                                              {{QStringLiteral("competitionType"), QStringLiteral("0")}},
                                              token));
    };
    const QString name = competition(leader).value(QStringLiteral("name")).toString();
    // Uploading a result for that text with this account makes it the leader; the test expects
    // error 0.
    const QJsonObject upload = f.post(QStringLiteral("/Api/Rank/uploadResult"),
                                      {{QStringLiteral("textTitle"), name},
                                       {QStringLiteral("speed"), QStringLiteral("150.00")},
                                       {QStringLiteral("keystrokes"), QStringLiteral("7.00")},
                                       {QStringLiteral("maChang"), QStringLiteral("2.80")},
                                       {QStringLiteral("wordNum"), QStringLiteral("100")},
                                       {QStringLiteral("wrongNum"), QStringLiteral("0")}},
                                      leader);
    QCOMPARE(upload.value(QStringLiteral("error")).toInt(), 0);
    // A leader who chose nothing has no music.
    QCOMPARE(competition(follower).value(QStringLiteral("winner_music_url")).toString(), QString());

    // The music page, opened signed, offers the library and carries the signed pairs in its form.
    const QString query = signedQuery(leader);
    int status = 0;
    const QString page =
        QString::fromUtf8(f.get(QStringLiteral("/index.php/Home/MusicContribution/index?") + query, &status));
    QCOMPARE(status, 200);
    QVERIFY(page.contains(QStringLiteral("<option>凯歌.mp3</option>")));
    QVERIFY(page.contains(QStringLiteral("name=\"token\" value=\"%1\"").arg(leader)));

    // The choice is posted as a form directly, because the fixture's post helpers add their own
    // signing.
    httplib::Client client("127.0.0.1", f.port());
    auto choose = [&](const QString &pairs, const QString &music) {
        auto res = client.Post(
            "/index.php/Home/MusicContribution/choose",
            QString(pairs + QStringLiteral("&music=") + QString::fromLatin1(QUrl::toPercentEncoding(music)))
                .toStdString(),
            "application/x-www-form-urlencoded");
        // A failed connection gives no response, and is reported as status 0.
        return res ? res->status : 0;
    };
    // The refused choices are a path outside the music folder, a file that does not exist, and a
    // request whose signature does not match (403).
    QCOMPARE(choose(query, QStringLiteral("../secret.txt")), 400);
    QCOMPARE(choose(query, QStringLiteral("无此曲.mp3")), 400);
    QCOMPARE(choose(QString(query).replace(QStringLiteral("v1.68"), QStringLiteral("v9.99")),
                    QStringLiteral("凯歌.mp3")),
             403);
    // None of the refused choices may have set the music.
    QCOMPARE(competition(follower).value(QStringLiteral("winner_music_url")).toString(), QString());
    QCOMPARE(choose(query, QStringLiteral("凯歌.mp3")), 200);

    // Once the choice is accepted, the follower's competition carries a URL on this service's port
    // that serves the chosen file.
    const QUrl music(competition(follower).value(QStringLiteral("winner_music_url")).toString());
    QCOMPARE(music.port(), f.port());
    QCOMPARE(music.path(), QStringLiteral("/music/凯歌.mp3"));
    QCOMPARE(f.get(music.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded), &status),
             QByteArray("ID3-song"));
    QCOMPARE(status, 200);
}

void tst_ServerMedia::helpPagesOfTheProgram_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // Each row gives the page's path, its title, and texts that must appear in the body.
    QTest::addColumn<QStringList>("contains");
    // The program's defaults open these with the "/index.php" prefix; the bare paths serve too.
    QTest::newRow("official group") << QStringLiteral("/index.php/Help/group") << QStringLiteral("墨竹官方群")
                                    << QStringList{QStringLiteral("墨竹云跟打一群"),
                                                   QStringLiteral("20141201"), QStringLiteral("“云跟打”")};
    // A bare path with a trailing slash must serve the same page as the prefixed one.
    QTest::newRow("forum") << QStringLiteral("/Help/forum/") << QStringLiteral("墨竹贴吧")
                           << QStringList{QStringLiteral("href=\"/index.php/User/mzChatLogin\""),
                                          QStringLiteral("最新帖子")};
    QTest::newRow("tutorial") << QStringLiteral("/index.php/Help/tutorial")
                              << QStringLiteral("墨竹跟打器使用教程")
                              << QStringList{QStringLiteral("按 F4（载文）"), QStringLiteral("<td>F9</td>"),
                                             QStringLiteral("发文")};
}

void tst_ServerMedia::helpPagesOfTheProgram()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QStringList, contains);
    int status = 0;
    QByteArray type;
    const QString body = QString::fromUtf8(f.get(path, &status, "Content-Type", &type));
    QCOMPARE(status, 200);
    // The exact header is compared, charset included.
    QCOMPARE(type, QByteArray("text/html; charset=utf-8"));
    // The title tag must follow the pattern "<title> - 墨竹中文网"; the h1 check below uses the bare
    // title.
    QVERIFY2(body.contains(QStringLiteral("<title>") + title + QStringLiteral(" - 墨竹中文网</title>")),
             qPrintable(body.left(300)));
    QVERIFY(body.contains(QStringLiteral("<h1>") + title + QStringLiteral("</h1>")));
    for (const QString &text : contains)
        QVERIFY2(body.contains(text), qPrintable(text));
}

void tst_ServerMedia::forumShowsPostsEscaped()
{
    const QString token = f.newUser(QStringLiteral("poster"));
    QCOMPARE(f.post(QStringLiteral("/Api/Rank/sendToWebGroup"),
                    {{QStringLiteral("title"), QStringLiteral("春晓")},
                     {QStringLiteral("resultText"), QStringLiteral("速度88.00 <script>alert(1)</script>")}},
                    token)
                 .value(QStringLiteral("error"))
                 .toInt(-9),
             0);
    // The post is read back on the forum help page, with no token.
    const QString forum = QString::fromUtf8(f.get(QStringLiteral("/index.php/Help/forum")));
    // The text shows with its angle brackets escaped as entities. The next check makes sure no raw
    // script tag appears anywhere on the page.
    QVERIFY2(forum.contains(QStringLiteral("速度88.00 &lt;script&gt;alert(1)&lt;/script&gt;")),
             qPrintable(forum));
    QVERIFY(!forum.contains(QStringLiteral("<script>")));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_ServerMedia)
#include "tst_servermedia.moc"
