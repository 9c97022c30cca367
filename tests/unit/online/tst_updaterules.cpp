#include "core/app/settingsstore.h"
#include "core/online/baseinfo.h"
#include "core/online/updaterules.h"

#include <QJsonDocument>
#include <QtTest>

class TestUpdateRules : public QObject
{
    Q_OBJECT
private slots:
    void init() { settings().ServiceUrl = QStringLiteral("http://h/"); }
    void cleanup() { settings() = Settings(); }

    void notice_data();
    void notice();
    void downloadAddress();
    void fileOfUpdate_data();
    void fileOfUpdate();
    void progress_data();
    void progress();
    void latest();
    void manifestRead();
};

void TestUpdateRules::notice_data()
{
    QTest::addColumn<QString>("newest");
    QTest::addColumn<bool>("shown");
    // Versions compare as plain strings, not numbers. "v1.7" follows "v1.68" because '7' comes
    // after '6', while "v1.100" precedes it because '1' comes before '6'. Only a later string
    // gives a notice, and an empty one never does.
    QTest::newRow("same") << "v1.68" << false;
    QTest::newRow("v1.7 sorts after v1.68") << "v1.7" << true;
    QTest::newRow("v1.69") << "v1.69" << true;
    QTest::newRow("v1.100 sorts before v1.68") << "v1.100" << false;
    QTest::newRow("older") << "v1.67" << false;
    QTest::newRow("empty") << "" << false;
}

void TestUpdateRules::notice()
{
    QFETCH(QString, newest);
    QFETCH(bool, shown);
    const QString text = UpdateRules::noticeText(QStringLiteral("v1.68"), newest, "墨竹跟打器" + newest);
    if (shown)
        QCOMPARE(text, "版本更新啦，下载完整版 <a href='http://h/mz.7z'>墨竹跟打器" + newest +
                           "</a> 或点击 帮助→更新软件墨竹升级");
    else
        QVERIFY(text.isEmpty());
}

void TestUpdateRules::downloadAddress()
{
    // Days are counted from 2014/12/1: 2014/12/11 gives 10 and 2015/12/1 gives 365.
    QCOMPARE(UpdateRules::downloadAddressText(QDate(2014, 12, 11)),
             QStringLiteral("<a href='http://h/mz.7z'>墨竹跟打器</a>从2014/12/1至今已经更新<font "
                            "color='red';><b>10</b></font>天"));
    QVERIFY(UpdateRules::downloadAddressText(QDate(2015, 12, 1)).contains("<b>365</b>"));
}

void TestUpdateRules::fileOfUpdate_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("success");
    // Status 1 downloads the program file named after the version. Any other status, 0 and 2 here,
    // downloads the full package mz.7z and asks for it to be unpacked.
    QTest::newRow("program file") << 1 << "/墨竹跟打器v1.69.exe"
                                  << "墨竹跟打器v1.69.exe"
                                  << "下载成功，请重启软件目录下墨竹跟打器v1.69.exe";
    QTest::newRow("full package") << 0 << "/mz.7z"
                                  << "mz.7z"
                                  << "下载成功，请解压软件目录下mz.7z文件";
    QTest::newRow("other status") << 2 << "/mz.7z"
                                  << "mz.7z"
                                  << "下载成功，请解压软件目录下mz.7z文件";
}

void TestUpdateRules::fileOfUpdate()
{
    QFETCH(int, status);
    QFETCH(QString, key);
    QFETCH(QString, file);
    QFETCH(QString, success);
    const QUrl url = UpdateRules::downloadUrl(status, QStringLiteral("v1.69"));
    QCOMPARE(url.host(), QStringLiteral("h"));
    // The manifest key is the URL path with its leading slash; the file name is the last segment
    // without it.
    QCOMPARE(UpdateRules::manifestKey(url), key);
    QCOMPARE(UpdateRules::fileName(url), file);
    QCOMPARE(UpdateRules::successText(status, QStringLiteral("墨竹跟打器v1.69")), success);
}

void TestUpdateRules::progress_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    // The percent has two decimals: 1 of 3 gives 33.33%. A total of -1 or 0 gives an empty text
    // instead of a division.
    QTest::newRow("third") << qint64(1) << qint64(3) << "下载进度：33.33%";
    QTest::newRow("done") << qint64(5) << qint64(5) << "下载进度：100.00%";
    QTest::newRow("start") << qint64(0) << qint64(7) << "下载进度：0.00%";
    QTest::newRow("unknown total") << qint64(10) << qint64(-1) << "";
    QTest::newRow("zero total") << qint64(0) << qint64(0) << "";
}

void TestUpdateRules::progress()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(UpdateRules::progressText(received, total), text);
}

void TestUpdateRules::latest()
{
    // Surrounding spaces are ignored when comparing with the latest version's name.
    QVERIFY(UpdateRules::isLatest(QStringLiteral(" 墨竹跟打器v1.68 "), QStringLiteral("墨竹跟打器v1.68")));
    QVERIFY(!UpdateRules::isLatest(QStringLiteral("墨竹跟打器v1.68"), QStringLiteral("墨竹跟打器v1.69")));
}

void TestUpdateRules::manifestRead()
{
    const QByteArray hash(64, 'a');
    // Only "/mz.7z" is valid. "/short" has a three-character hash, "/nosize" has no size and
    // "/nothex" has non-hex characters, so all three are dropped.
    const QByteArray json = "{\"downloads\":{\"/mz.7z\":{\"size\":12,\"sha256\":\"" + hash.toUpper() +
                            "\"},\"/short\":{\"size\":1,\"sha256\":\"abc\"},"
                            "\"/nosize\":{\"sha256\":\"" +
                            hash + "\"},\"/nothex\":{\"size\":1,\"sha256\":\"" + QByteArray(64, 'z') +
                            "\"}}}";
    BaseInfo info;
    info.read(QJsonDocument::fromJson(json).object());
    QCOMPARE(info.downloads.keys(), QList<QString>{QStringLiteral("/mz.7z")});
    QCOMPARE(info.downloads.value("/mz.7z").size, qint64(12));
    // The hash was given in upper case and is stored in lower case.
    QCOMPARE(info.downloads.value("/mz.7z").sha256Hex, hash);
    // Reading an object without downloads empties the earlier entries instead of keeping them.
    info.read(QJsonObject());
    QVERIFY(info.downloads.isEmpty());
}

QTEST_GUILESS_MAIN(TestUpdateRules)
#include "tst_updaterules.moc"
