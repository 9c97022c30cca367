// The split-diagram window: code of the character, picture download with retries, offline question,
// malformed tables, the edition choice and the clipboard at start.
#include "core/app/settings.h"
#include "core/codetable/codetablecache.h"
#include "core/online/baseapi.h"
#include "gui/codetable/cftj.h"

#include "fakes/fakeclipboard.h"
#include "fakes/fakemessageboxes.h"
#include "fakes/fakenetworkaccessmanager.h"
#include "fakes/fakewaiter.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// The smallest GIF: one transparent pixel.
const QByteArray kGif =
    QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
} // namespace

// Drives the split-diagram window against fakes for settings saving, clipboard, message boxes,
// network, waiting and URL opening, which open bundles into cftj::Services. init writes two code
// tables, resets the fakes and installs a responder that answers picture paths under /Public/Cf/,
// the doSearch API and any other path. The flags siteUp_ and picturesWork_ let a test take the
// site or the pictures down. BaseAPI gets a factory that makes fake managers over the same
// exchange, and cleanup clears it again. The tests read the code and picture labels and the list
// of picture paths requested.
class TestCftj : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsCodeAndDownloadedPicture();
    void latinClipboardLeavesCharacterEmpty();
    void secondCharacterReplacesFirst();
    void failedDownloadsRetryThreeTimesPerWindow();
    void offlineAsksForPack_data();
    void offlineAsksForPack();
    void malformedTableShowsMessage();
    void missingTableStillShowsPicture();
    void editionChoiceIsSavedAndLooksUpAgain();
    void localPackServesPictures();

private:
    void write(const QString &name, const QByteArray &content);
    std::unique_ptr<cftj> open();
    QStringList pictureRequests() const;
    static QString code(cftj &window) { return window.findChild<QLabel *>(QStringLiteral("code"))->text(); }
    static bool hasPicture(cftj &window)
    {
        return !window.findChild<QLabel *>(QStringLiteral("picture"))->pixmap(Qt::ReturnByValue).isNull();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;
    Settings settings_;
    // Counts calls of the save callback handed to the window.
    int saves_ = 0;
    FakeClipboard clipboard_;
    FakeMessageBoxes boxes_;
    // Holds the responder and records every request. Both network_ and the managers made for
    // BaseAPI use it, so pictureRequests sees all traffic.
    FakeHttpExchange exchange_;
    std::unique_ptr<FakeNetworkAccessManager> network_;
    QStringList waits_;
    std::unique_ptr<FakeWaiter> waiter_;
    CodeTableCache cache_;
    // URLs passed to the open callback in place of really opening them.
    QList<QUrl> opened_;
    // Read by the responder on every request, so a test sets it before open to change what the
    // window sees at start.
    bool siteUp_ = true;
    bool picturesWork_ = true;
};

void TestCftj::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    folder_ = dir_->filePath(QStringLiteral("编码文件"));
    QVERIFY(QDir().mkpath(folder_));
    write(QStringLiteral("86.txt"), "王\tggg\n工\taaa\n");
    write(QStringLiteral("98.txt"), "王\tgggg\n");
    settings_ = Settings();
    saves_ = 0;
    clipboard_.setText(QString());
    boxes_ = FakeMessageBoxes();
    exchange_ = FakeHttpExchange();
    opened_.clear();
    waits_.clear();
    siteUp_ = true;
    picturesWork_ = true;
    // Picture paths are matched first, so they depend only on picturesWork_. doSearch always
    // answers ok, and every other path counts as the site and depends on siteUp_. A refused answer
    // has status 0 and ConnectionRefusedError.
    exchange_.responder = [this](const FakeHttpExchange::Request &request) {
        const QString path = request.url.path();
        const FakeHttpExchange::Answer refused{0, QByteArray(), QNetworkReply::ConnectionRefusedError};
        if (path.contains(QLatin1String("/Public/Cf/")))
            return picturesWork_ ? FakeHttpExchange::Answer{200, kGif, QNetworkReply::NoError} : refused;
        if (path.endsWith(QLatin1String("/Api/Bm/doSearch")))
            return FakeHttpExchange::Answer{200, "{\"error\":0,\"msg\":\"ok\"}", QNetworkReply::NoError};
        return siteUp_ ? FakeHttpExchange::Answer{200, "<html>site</html>", QNetworkReply::NoError} : refused;
    };
    network_ = std::make_unique<FakeNetworkAccessManager>(exchange_, nullptr);
    waiter_ = std::make_unique<FakeWaiter>(&waits_);
    // The lambda captures this and exchange_, which is why cleanup clears the factory after each
    // test.
    BaseAPI::setManagerFactory(
        [this](QObject *parent) { return new FakeNetworkAccessManager(exchange_, parent); });
}

void TestCftj::cleanup()
{
    BaseAPI::setManagerFactory({});
}

void TestCftj::write(const QString &name, const QByteArray &content)
{
    QFile file(folder_ + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
}

std::unique_ptr<cftj> TestCftj::open()
{
    // The save callback counts calls and reports success, and the opener only records URLs. The
    // pack URL ends in 86.rcc, the same name the local-pack test compiles into the table folder.
    cftj::Services services{settings_,
                            [this] {
                                ++saves_;
                                return true;
                            },
                            clipboard_,
                            boxes_,
                            network_.get(),
                            *waiter_,
                            cache_,
                            [this](const QUrl &url) { opened_ << url; },
                            QStringLiteral("http://127.0.0.1:9/index.php"),
                            QUrl(QStringLiteral("http://127.0.0.1:9/86.rcc")),
                            folder_,
                            folder_};
    return std::make_unique<cftj>(std::move(services));
}

QStringList TestCftj::pictureRequests() const
{
    QStringList out;
    // Keeps only picture downloads, in request order, so API and site requests do not count.
    for (const QString &path : exchange_.paths())
        if (path.startsWith(QLatin1String("/Public/Cf/")))
            out << path;
    return out;
}

void TestCftj::showsCodeAndDownloadedPicture()
{
    clipboard_.setText(QStringLiteral("王者"));
    auto window = open();
    // The site answers 200, so the window reports itself online.
    QVERIFY(window->online());
    auto *edit = window->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    // Only the first character of the clipboard text 王者 is taken, and it is left selected.
    QCOMPARE(edit->text(), QStringLiteral("王"));
    QCOMPARE(edit->selectedText(), QStringLiteral("王"));
    QCOMPARE(code(*window), QStringLiteral("ggg"));
    QVERIFY(hasPicture(*window));
    // The 86 edition asks for 86cf/王.gif, and a single request means no retry happened.
    QCOMPARE(pictureRequests(), QStringList{QStringLiteral("/Public/Cf/86cf/王.gif")});
    // The doSearch request may come after the picture, so the test waits for it. Its body carries
    // the character percent-encoded.
    QTRY_VERIFY(exchange_.paths().contains(QStringLiteral("/Api/Bm/doSearch")));
    QVERIFY(exchange_.requests.last().body.contains(QUrl::toPercentEncoding(QStringLiteral("王"))));
    QCOMPARE(window->retries(), 0);
    QVERIFY(boxes_.infos.isEmpty());
}

void TestCftj::latinClipboardLeavesCharacterEmpty()
{
    // A clipboard text starting with a Latin letter leaves the box empty even though 王 follows,
    // and no code or picture is fetched.
    clipboard_.setText(QStringLiteral("a王"));
    auto window = open();
    QVERIFY(window->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->text().isEmpty());
    QVERIFY(pictureRequests().isEmpty());
    QVERIFY(code(*window).isEmpty());
}

void TestCftj::secondCharacterReplacesFirst()
{
    auto window = open();
    auto *edit = window->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    // Typed as an input method commits them, one after the other.
    for (const QString &typed : {QStringLiteral("王"), QStringLiteral("工")}) {
        QInputMethodEvent commit;
        commit.setCommitString(typed);
        QApplication::sendEvent(edit, &commit);
    }
    // The second commit replaces the first instead of appending, and each character's picture is
    // requested in turn.
    QCOMPARE(edit->text(), QStringLiteral("工"));
    QCOMPARE(code(*window), QStringLiteral("aaa"));
    QCOMPARE(pictureRequests(), QStringList({QStringLiteral("/Public/Cf/86cf/王.gif"),
                                             QStringLiteral("/Public/Cf/86cf/工.gif")}));
}

void TestCftj::failedDownloadsRetryThreeTimesPerWindow()
{
    picturesWork_ = false;
    auto window = open();
    auto *edit = window->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    edit->setText(QStringLiteral("王"));
    // One first attempt plus kMaxRetries retries. While the picture keeps failing, doSearch is
    // never sent, but the code still comes from the local table.
    QCOMPARE(pictureRequests().size(), 1 + cftj::kMaxRetries);
    QCOMPARE(window->retries(), cftj::kMaxRetries);
    QVERIFY(!hasPicture(*window));
    QCOMPARE(code(*window), QStringLiteral("ggg"));
    QVERIFY(!exchange_.paths().contains(QStringLiteral("/Api/Bm/doSearch")));
    // The retries are used up: the next character is tried once.
    edit->setText(QStringLiteral("工"));
    // The retry count stays at kMaxRetries, so 工 makes a single request, which gives 2 +
    // kMaxRetries in all.
    QCOMPARE(pictureRequests().size(), 2 + cftj::kMaxRetries);
    QCOMPARE(window->retries(), cftj::kMaxRetries);
}

void TestCftj::offlineAsksForPack_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("download") << true;
    QTest::newRow("decline") << false;
}

void TestCftj::offlineAsksForPack()
{
    QFETCH(bool, accept);
    siteUp_ = false;
    boxes_.questionAnswer = accept;
    auto window = open();
    // The site is refused, so the window starts offline.
    QVERIFY(!window->online());
    window->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("王"));
    // Offline, the window asks once about downloading the pack instead of requesting the picture.
    // Accepting opens one URL through the opener and declining opens none. The code still comes
    // from the local table.
    QCOMPARE(boxes_.questions, QStringList{QStringLiteral("缺少拆分库，是否下载？")});
    QCOMPARE(opened_.size(), accept ? 1 : 0);
    QVERIFY(pictureRequests().isEmpty());
    QVERIFY(!hasPicture(*window));
    QCOMPARE(code(*window), QStringLiteral("ggg"));
}

void TestCftj::malformedTableShowsMessage()
{
    // The first line has no tab. Even the lookup of 工, whose own line is well formed, shows the
    // format message and gives neither code nor picture request.
    write(QStringLiteral("86.txt"), "王\n工\taaa\n");
    auto window = open();
    window->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("工"));
    QCOMPARE(boxes_.infos, QStringList{QStringLiteral("编码文件格式异常，请参考默认文件格式！")});
    QVERIFY(code(*window).isEmpty());
    QVERIFY(pictureRequests().isEmpty());
}

void TestCftj::missingTableStillShowsPicture()
{
    // With no table there is no message and no code, yet the picture is still downloaded.
    QVERIFY(QFile::remove(folder_ + QStringLiteral("/86.txt")));
    auto window = open();
    window->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("王"));
    QVERIFY(boxes_.infos.isEmpty());
    QVERIFY(code(*window).isEmpty());
    QVERIFY(hasPicture(*window));
}

void TestCftj::editionChoiceIsSavedAndLooksUpAgain()
{
    picturesWork_ = false;
    auto window = open();
    auto *box = window->findChild<QComboBox *>(QStringLiteral("comboBox"));
    QCOMPARE(box->count(), 2);
    // The box lists 86 and 98 and starts at 86 with default settings.
    QCOMPARE(box->currentText(), QStringLiteral("86"));
    // Without a character the choice is only saved.
    box->setCurrentIndex(1);
    emit box->activated(1);
    // The choice is stored in Bb and saved once. With the box empty, nothing is requested.
    QCOMPARE(settings_.Bb, QStringLiteral("98"));
    QCOMPARE(saves_, 1);
    QVERIFY(pictureRequests().isEmpty());
    window->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("王"));
    QCOMPARE(code(*window), QStringLiteral("gggg"));
    // Edition 98 asks for a .jpg under 98cf, while 86 asks for a .gif under 86cf. Pictures fail
    // here, but the requests are still recorded.
    QCOMPARE(pictureRequests().first(), QStringLiteral("/Public/Cf/98cf/王.jpg"));
    box->setCurrentIndex(0);
    emit box->activated(0);
    QCOMPARE(saves_, 2);
    // Choosing back looks up again the character already in the box, with a new save and a new
    // picture request.
    QCOMPARE(code(*window), QStringLiteral("ggg"));
    QCOMPARE(pictureRequests().last(), QStringLiteral("/Public/Cf/86cf/王.gif"));
}

void TestCftj::localPackServesPictures()
{
    // A pack holding only 王, compiled as the program's packs are.
    const QString source = dir_->filePath(QStringLiteral("pack"));
    QVERIFY(QDir().mkpath(source));
    {
        QFile picture(source + QStringLiteral("/wang.gif"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write(kGif);
        QFile qrc(source + QStringLiteral("/pack.qrc"));
        QVERIFY(qrc.open(QIODevice::WriteOnly));
        qrc.write(QStringLiteral("<RCC><qresource prefix=\"/\"><file alias=\"86cf/王.gif\">wang.gif</file>"
                                 "</qresource></RCC>")
                      .toUtf8());
    }
    // rcc is taken from Qt's binaries folder; without it the test is skipped rather than failed.
    const QString rcc = QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/rcc");
    if (!QFileInfo(rcc).isExecutable())
        QSKIP("rcc is not installed");
    // Compiles a binary resource with 王's picture aliased under 86cf/, written as 86.rcc in the
    // table folder.
    QCOMPARE(QProcess::execute(rcc, {QStringLiteral("-binary"), source + QStringLiteral("/pack.qrc"),
                                     QStringLiteral("-o"), folder_ + QStringLiteral("/86.rcc")}),
             0);

    auto window = open();
    auto *edit = window->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    edit->setText(QStringLiteral("王"));
    // The picture comes from the pack: no picture request is made and no download question is
    // asked.
    QVERIFY(hasPicture(*window));
    QCOMPARE(code(*window), QStringLiteral("ggg"));
    // The pack is registered only while the picture loads.
    QVERIFY(!QFile::exists(QStringLiteral(":86cf/王.gif")));
    // 工 is not in the pack. It gets no picture, yet still no request and no question, so a present
    // pack keeps the window off the network even for characters it lacks.
    edit->setText(QStringLiteral("工"));
    QVERIFY(!hasPicture(*window));
    QCOMPARE(code(*window), QStringLiteral("aaa"));
    QVERIFY(pictureRequests().isEmpty());
    QVERIFY(boxes_.questions.isEmpty());
}

QTEST_MAIN(TestCftj)
#include "tst_cftj.moc"
