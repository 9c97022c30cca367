/*
 * Exercises UpdateDownload, which fetches one file into a folder and reports through
 * finished(bool) whether the file was kept. init routes every request through the fake manager to
 * exchange_, whose answer or failure is queued before start(). checkOf builds the announced size
 * and SHA-256 that the body must match. The rows check that a file survives only when the transfer
 * succeeds with status 200 and matches the check. They also check that an existing file is
 * overwritten, that a folder that cannot be opened refuses to start, and that destroying a running
 * download leaves no partial file.
 */
#include "core/online/baseapi.h"
#include "core/online/updatedownload.h"
#include "fakes/fakenetworkaccessmanager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestUpdateDownload : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void checked_data();
    void checked();
    void replacesAnOlderFile();
    void unwritableFolder();
    void destroyedWhileRunning();

private:
    static BaseInfo::FileCheck checkOf(const QByteArray &body)
    {
        // The size plus the lower-case hex SHA-256, the same form the manifest holds.
        return {body.size(), QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex()};
    }
    // Only regular files are listed, so a leftover partial file would show up.
    QStringList files() const { return QDir(dir_->path()).entryList(QDir::Files); }

    FakeHttpExchange exchange_;
    std::unique_ptr<QTemporaryDir> dir_;
    // The last path segment is percent-encoded; the target-path check expects it decoded as the
    // local file name.
    const QUrl url_{QStringLiteral("http://h/%E5%A2%A8%E7%AB%B9%E8%B7%9F%E6%89%93%E5%99%A8v1.69.exe")};
};

void TestUpdateDownload::init()
{
    exchange_ = FakeHttpExchange();
    // A new temporary folder for every row, so files from an earlier row cannot appear.
    dir_ = std::make_unique<QTemporaryDir>();
    BaseAPI::setManagerFactory(
        [this](QObject *parent) { return new FakeNetworkAccessManager(exchange_, parent); });
}

void TestUpdateDownload::cleanup()
{
    BaseAPI::setManagerFactory({});
}

void TestUpdateDownload::checked_data()
{
    const QByteArray good = "the new program";
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("failTransfer");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<bool>("kept");
    QTest::newRow("good") << 200 << good << false << true << true;
    // An altered byte, a short or long body, a failed transfer, a 404 page and a download with no
    // announced check all end with finished(false) and an empty folder.
    QTest::newRow("one byte altered") << 200 << QByteArray("the new progran") << false << true << false;
    QTest::newRow("short") << 200 << good.left(5) << false << true << false;
    QTest::newRow("longer") << 200 << good + "!" << false << true << false;
    QTest::newRow("transfer failed") << 0 << QByteArray() << true << true << false;
    QTest::newRow("not found page") << 404 << good << false << true << false;
    QTest::newRow("not announced") << 200 << good << false << false << false;
}

void TestUpdateDownload::checked()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, failTransfer);
    QFETCH(bool, announced);
    QFETCH(bool, kept);
    if (failTransfer)
        exchange_.fail();
    else
        exchange_.answer(status, body);
    UpdateDownload download;
    QSignalSpy done(&download, &UpdateDownload::finished);
    const BaseInfo::FileCheck expected = announced ? checkOf("the new program") : BaseInfo::FileCheck();
    // start only reports that the transfer began; whether the file is kept arrives later through
    // finished.
    QVERIFY(download.start(url_, dir_->path(), expected));
    QVERIFY(done.wait(2000));
    QCOMPARE(done.first().at(0).toBool(), kept);
    QCOMPARE(exchange_.requests.size(), 1);
    QCOMPARE(exchange_.requests.first().url, url_);
    // The target path is set even in rows whose file is discarded.
    QCOMPARE(download.targetPath(), dir_->filePath(QStringLiteral("墨竹跟打器v1.69.exe")));
    if (kept) {
        QCOMPARE(files(), QStringList{QStringLiteral("墨竹跟打器v1.69.exe")});
        QFile f(download.targetPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), body);
    } else {
        QCOMPARE(files(), QStringList());
    }
}

void TestUpdateDownload::replacesAnOlderFile()
{
    const QString target = dir_->filePath(QStringLiteral("mz.7z"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old content is longer, so reading back exactly "package" proves the file was
        // replaced whole, with no old tail left.
        old.write("an older package, longer than the new one");
    }
    const QByteArray body = "package";
    exchange_.answer(200, body);
    UpdateDownload download;
    QSignalSpy done(&download, &UpdateDownload::finished);
    QVERIFY(download.start(QUrl(QStringLiteral("http://h/mz.7z")), dir_->path(), checkOf(body)));
    QVERIFY(done.wait(2000));
    QVERIFY(done.first().at(0).toBool());
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), body);
}

void TestUpdateDownload::unwritableFolder()
{
    UpdateDownload download;
    QTest::ignoreMessage(QtDebugMsg, "file open error");
    // A folder that does not exist makes start fail at once with the logged "file open error", and
    // no request is sent.
    QVERIFY(!download.start(url_, dir_->filePath(QStringLiteral("missing/folder")), checkOf("x")));
    QVERIFY(exchange_.requests.isEmpty());
}

void TestUpdateDownload::destroyedWhileRunning()
{
    exchange_.answer(200, "body");
    {
        UpdateDownload download;
        QVERIFY(download.start(QUrl(QStringLiteral("http://h/mz.7z")), dir_->path(), checkOf("body")));
        // While running, the data is written under the name plus ".part".
        QCOMPARE(files(), QStringList{QStringLiteral("mz.7z.part")});
    }
    // Pending events must run before the partial file left by the destroyed download is gone.
    QCoreApplication::processEvents();
    QCOMPARE(files(), QStringList());
}

QTEST_GUILESS_MAIN(TestUpdateDownload)
#include "tst_updatedownload.moc"
