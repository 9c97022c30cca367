// The publisher window: its list, the preview and collections, the size box, web texts and the
// main button, on the offscreen platform with a fake network transport.
#include "core/app/settingsstore.h"
#include "core/online/httpapi.h"
#include "core/online/onlinevalues.h"
#include "core/session/charactercollections.h"
#include "fakes/fakeclipboard.h"
#include "fakes/fakenetworkaccessmanager.h"
#include "gui/text/form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QUrlQuery>
#include <QtTest>

namespace
{

// Builds n characters from code point U+4E00 upward, repeating every 500. For example, chars(6000)
// has 6000 characters but only 500 different ones.
QString chars(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(0x4E00 + i % 500);
    return s;
}

// Parent folders are created first. The text is encoded with the given codec, or as UTF-8 when
// none is given.
void writeFile(const QString &path, const QString &text, QTextCodec *codec = nullptr)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(codec ? codec->fromUnicode(text) : text.toUtf8());
}

// Reads with the locale codec. A missing file gives "<missing>", so it compares unequal to any
// expected text, including an empty one.
QString readLocal(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QTextCodec::codecForLocale()->toUnicode(f.readAll());
}

} // namespace

class TestForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void publishModeWindow();
    void challengeMode();
    void editingTheWrongCollectionRewritesItsFile();
    void showingACollectionNeverWipesItsFile();
    void longArticlePreviewAndPublication();
    void sizeZeroIsNotStoredAndRefused();
    void wholeArticleSizeIsNotStored();
    void emptyArticleRefused();
    void transformButtons();
    void webTextLoadsAndCarriesItsTips();
    void search();
    void progressFileFirstOpening();
    void progressWithoutName();
    void optionsAreStoredAndWarned();
    void escapeCloses();

private:
    std::unique_ptr<Form> open(const QString &mode = QStringLiteral("发文"));
    QListWidget *list(Form &w) { return w.findChild<QListWidget *>(QStringLiteral("listWidget")); }
    QPlainTextEdit *preview(Form &w) { return w.findChild<QPlainTextEdit *>(QStringLiteral("textEdit")); }
    QSpinBox *sizeBox(Form &w) { return w.findChild<QSpinBox *>(QStringLiteral("spinFwzs")); }
    QLabel *label(Form &w, const char *name) { return w.findChild<QLabel *>(QLatin1String(name)); }
    QPushButton *button(Form &w, const char *name) { return w.findChild<QPushButton *>(QLatin1String(name)); }
    // The exact text must match; the first match becomes current, which runs the form's handling
    // of a new entry.
    void select(Form &w, const QString &entry)
    {
        const QList<QListWidgetItem *> items = list(w)->findItems(entry, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        list(w)->setCurrentItem(items.first());
    }
    /// Lets every pending request of w finish.
    void settle(Form &w) { QTRY_VERIFY(w.findChildren<HttpAPI *>().isEmpty()); }
    // Collects one form field from the body of each recorded request whose path ends with path, in
    // the order sent. For example, ("/getTxt", "getType") after opening in 发文 mode gives
    // ["normal"].
    QStringList webParams(const QString &path, const QString &key) const
    {
        QStringList values;
        for (const FakeHttpExchange::Request &r : exchange_.requests) {
            if (r.url.path().endsWith(path))
                values << QUrlQuery(QString::fromUtf8(r.body)).queryItemValue(key, QUrl::FullyDecoded);
        }
        return values;
    }

    // Each test gets a new directory, and cleanup deletes it after the working directory is moved
    // back.
    std::unique_ptr<QTemporaryDir> dir_;
    QString oldDir_;
    // Records every request and answers it through responder. The manager factory captures this,
    // so all requests go to the current exchange_.
    FakeHttpExchange exchange_;
    FakeClipboard clipboard_;
    CharacterCollections collections_;
    // Handed to Form by open; the form writes article and sourceName back into it, which the tests
    // read.
    PublisherContext context_;
    // The three lists collect the texts the form would have shown in error, info and notice boxes.
    QStringList errors_;
    QStringList infos_;
    QStringList notices_;
    // The answer that the input box gives to the 文本标题 prompt, used by search.
    QString searchInput_;
};

void TestForm::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    oldDir_ = QDir::currentPath();
    // Relative paths such as 文章/, 跟打进度/ and CONFIG/settings.ini resolve inside the new directory.
    QDir::setCurrent(dir_->path());
    settings() = Settings();
    // Requests go to this base; the responder looks only at the path ending and the options field.
    settings().ServiceUrl = QStringLiteral("http://h");
    onlineValues() = OnlineValues();
    exchange_ = FakeHttpExchange();
    // /getTxt returns the two names as a JSON text inside msg. Other requests are answered by
    // their options field: 网文一 gets content, tips and a winner, again as JSON text inside msg, and
    // anything else gets error 1.
    exchange_.responder = [](const FakeHttpExchange::Request &r) {
        FakeHttpExchange::Answer a;
        const QString options = QUrlQuery(QString::fromUtf8(r.body))
                                    .queryItemValue(QStringLiteral("options"), QUrl::FullyDecoded);
        QJsonObject msg;
        if (r.url.path().endsWith(QLatin1String("/getTxt"))) {
            a.body =
                QJsonDocument(QJsonObject{{"error", 0}, {"msg", QStringLiteral("[\"网文一\",\"网文二\"]")}})
                    .toJson();
        } else if (options == QStringLiteral("网文一")) {
            msg = {{"content", QStringLiteral("网上的文章内容")},
                   {"tips", QStringLiteral("第3期")},
                   {"winner_username", QStringLiteral("王五")}};
            a.body = QJsonDocument(
                         QJsonObject{{"error", 0}, {"msg", QString::fromUtf8(QJsonDocument(msg).toJson())}})
                         .toJson();
        } else {
            a.body = QJsonDocument(QJsonObject{{"error", 1}, {"msg", QStringLiteral("没有")}}).toJson();
        }
        return a;
    };
    // Every API object created from now on talks to a FakeNetworkAccessManager over exchange_.
    BaseAPI::setManagerFactory(
        [this](QObject *parent) { return new FakeNetworkAccessManager(exchange_, parent); });
    clipboard_.setText(QStringLiteral("剪切板里的字"));
    collections_ = CharacterCollections();
    context_ = PublisherContext();
    // The form reaches the collections and the clipboard through pointers to members of this
    // object, which are reset above before each test.
    context_.collections = &collections_;
    context_.clipboard = &clipboard_;
    errors_.clear();
    infos_.clear();
    notices_.clear();
    searchInput_.clear();
}

void TestForm::cleanup()
{
    // Clearing the factory keeps managers made after this test from using this test's exchange.
    BaseAPI::setManagerFactory({});
    QDir::setCurrent(oldDir_);
    dir_.reset();
    onlineValues() = OnlineValues();
    settings() = Settings();
}

std::unique_ptr<Form> TestForm::open(const QString &mode)
{
    context_.mode = mode;
    auto w = std::make_unique<Form>(context_);
    Form::Boxes boxes;
    boxes.error = [this](const QString &t) { errors_ << t; };
    boxes.info = [this](const QString &t) { infos_ << t; };
    boxes.notice = [this](const QString &t) { notices_ << t; };
    // Any prompt other than 文本标题 is answered as cancelled; 文本标题 gets searchInput_.
    boxes.input = [this](const QString &prompt, QString *value) {
        if (prompt != QStringLiteral("文本标题"))
            return false;
        *value = searchInput_;
        return true;
    };
    // The boxes are installed before show, so messages raised while opening are collected too.
    w->setBoxes(boxes);
    w->show();
    return w;
}

void TestForm::publishModeWindow()
{
    writeFile(QStringLiteral("文章/b.txt"), QStringLiteral("乙"));
    writeFile(QStringLiteral("文章/A.txt"), QStringLiteral("甲"));
    settings().Fwzs = 25;
    // Stands for the article of the last opening; the count label shows its length, 5.
    context_.article = QStringLiteral("上次的文章");
    auto w = open();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // Activation picks no entry: the article of the last opening stays.
    QCOMPARE(list(*w)->currentRow(), -1);
    QCOMPARE(context_.article, QStringLiteral("上次的文章"));
    QVERIFY(preview(*w)->isReadOnly());
    QCOMPARE(w->windowModality(), Qt::ApplicationModal);
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(label(*w, "lab_Title")->text(), QStringLiteral("发文"));
    QCOMPARE(button(*w, "btnSend")->text(), QStringLiteral("发文"));
    QCOMPARE(label(*w, "labCount")->text(), QStringLiteral("总字数: 5"));
    QCOMPARE(sizeBox(*w)->value(), 25);
    QCOMPARE(sizeBox(*w)->suffix(), QStringLiteral("字"));
    QVERIFY(sizeBox(*w)->isVisible());
    QVERIFY(!w->findChild<QWidget *>(QStringLiteral("widgetProgress"))->isVisible());
    settle(*w);
    QStringList rows;
    for (int i = 0; i < list(*w)->count(); ++i)
        rows << list(*w)->item(i)->text();
    // The fixed entries come first, then the local files of 文章 without extension, then the
    // separator, then the names from /getTxt.
    QCOMPARE(rows, (QStringList{"剪切板", "错字收集", "慢字收集", "跟打进度", "A", "b",
                                "---以上为本地文本---", "网文一", "网文二"}));
    QCOMPARE(webParams(QStringLiteral("/getTxt"), QStringLiteral("getType")), QStringList{"normal"});

    // The clipboard entry is editable. A local file is read-only and adds "（本地文本）" to the title.
    select(*w, QStringLiteral("剪切板"));
    QCOMPARE(preview(*w)->toPlainText(), QStringLiteral("剪切板里的字"));
    QVERIFY(!preview(*w)->isReadOnly());
    select(*w, QStringLiteral("A"));
    QCOMPARE(preview(*w)->toPlainText(), QStringLiteral("甲"));
    QVERIFY(preview(*w)->isReadOnly());
    QCOMPARE(label(*w, "lab_Title")->text(), QStringLiteral("发文 （本地文本）"));
    select(*w, QStringLiteral("---以上为本地文本---"));
    // Choosing the separator shows "本地文本" and makes it the source name.
    QCOMPARE(preview(*w)->toPlainText(), QStringLiteral("本地文本"));
    QCOMPARE(context_.sourceName, QStringLiteral("---以上为本地文本---"));
}

void TestForm::challengeMode()
{
    auto w = open(QStringLiteral("挑战"));
    QSignalSpy challenged(w.get(), &Form::challengeSend);
    QCOMPARE(label(*w, "lab_Title")->text(),
             QStringLiteral("挑战 （请选择一篇文本，点击挑战开始挑战之旅！）"));
    QCOMPARE(button(*w, "btnSend")->text(), QStringLiteral("挑战"));
    // In challenge mode the size box is hidden, and the list holds three rows with 网文一 second.
    QVERIFY(!sizeBox(*w)->isVisible());
    settle(*w);
    QCOMPARE(list(*w)->count(), 3);
    QCOMPARE(list(*w)->item(1)->text(), QStringLiteral("网文一"));
    QCOMPARE(webParams(QStringLiteral("/getTxt"), QStringLiteral("getType")), QStringList{"challenge"});

    // Sending without a token reports "请先登录！" and sets the flag from 2 back to 0.
    onlineValues().challengeFlag = QStringLiteral("2");
    button(*w, "btnSend")->click();
    QCOMPARE(errors_, QStringList{"请先登录！"});
    QCOMPARE(onlineValues().challengeFlag, QStringLiteral("0"));
    onlineValues().token = QStringLiteral("t");
    onlineValues().userName = QStringLiteral("张三");
    // The clipboard is not a web text, so the challenge is refused and no signal is emitted.
    select(*w, QStringLiteral("剪切板"));
    button(*w, "btnSend")->click();
    QCOMPARE(errors_.last(), QStringLiteral("请先选择一篇文本进行挑战！"));
    QCOMPARE(challenged.size(), 0);

    select(*w, QStringLiteral("网文一"));
    // Loading 网文一 stores its winner_username; sending then emits challengeSend with the text name
    // and hides the window.
    settle(*w);
    QCOMPARE(onlineValues().challengeWinner, QStringLiteral("王五"));
    button(*w, "btnSend")->click();
    QCOMPARE(challenged.size(), 1);
    QCOMPARE(challenged.first().at(0).toString(), QStringLiteral("网文一"));
    QVERIFY(!w->isVisible());
}

void TestForm::editingTheWrongCollectionRewritesItsFile()
{
    // Opening writes the wrong collection to 错字收集.txt; the slow collection is empty in memory and
    // gets no file.
    collections_.setWrong(QStringLiteral("错别"));
    auto w = open();
    // Opening writes the in-memory collection out, so the list entry shows it.
    QCOMPARE(readLocal(QStringLiteral("错字收集.txt")), QStringLiteral("错别"));
    QVERIFY(!QFile::exists(QStringLiteral("慢字收集.txt")));
    select(*w, QStringLiteral("错字收集"));
    QCOMPARE(preview(*w)->toPlainText(), QStringLiteral("错别"));
    QVERIFY(!preview(*w)->isReadOnly());

    preview(*w)->moveCursor(QTextCursor::End);
    // Each edit updates the file, the collection, the count (4 for 错别xy) and the context article.
    QTest::keyClicks(preview(*w), QStringLiteral("xy"));
    QCOMPARE(readLocal(QStringLiteral("错字收集.txt")), QStringLiteral("错别xy"));
    QCOMPARE(collections_.wrong(), QStringLiteral("错别xy"));
    QCOMPARE(label(*w, "labCount")->text(), QStringLiteral("总字数: 4"));
    QCOMPARE(context_.article, QStringLiteral("错别xy"));
    // Clearing it is an edit too: the file follows.
    preview(*w)->clear();
    QCOMPARE(readLocal(QStringLiteral("错字收集.txt")), QString());
    QVERIFY(collections_.wrong().isEmpty());
    QVERIFY(!QFile::exists(QStringLiteral("慢字收集.txt")));
}

void TestForm::showingACollectionNeverWipesItsFile()
{
    // The memory is empty but the file is not: showing the entry must not clear the file, and a
    // late web text arriving while a collection is shown must not be written into it.
    writeFile(QStringLiteral("慢字收集.txt"), QStringLiteral("慢字"), QTextCodec::codecForLocale());
    auto w = open();
    settle(*w);
    // The request for 网文一 is still pending when the collection is chosen. Its late answer replaces
    // the preview, but the file and the empty slow collection stay as they were.
    select(*w, QStringLiteral("网文一"));
    select(*w, QStringLiteral("慢字收集"));
    QCOMPARE(preview(*w)->toPlainText(), QStringLiteral("慢字"));
    settle(*w);
    QCOMPARE(preview(*w)->toPlainText(), QStringLiteral("网上的文章内容"));
    QCOMPARE(readLocal(QStringLiteral("慢字收集.txt")), QStringLiteral("慢字"));
    QVERIFY(collections_.slow().isEmpty());
}

void TestForm::longArticlePreviewAndPublication()
{
    const QString article = chars(6000);
    writeFile(QStringLiteral("文章/长文.txt"), article);
    settings().Fwzs = 500;
    // With both options off, the whole article sent is the file text unchanged.
    settings().Quchu = false;
    settings().Tihuan = false;
    auto w = open();
    QSignalSpy sent(w.get(), &Form::infoSend);
    select(*w, QStringLiteral("长文"));
    // The preview keeps the first 3000 characters plus the marker, while the count shows all 6000.
    QCOMPARE(preview(*w)->toPlainText(), article.left(3000) + QStringLiteral("[......未完]"));
    QCOMPARE(label(*w, "labCount")->text(), QStringLiteral("总字数: 6000"));
    button(*w, "btnSend")->click();
    QCOMPARE(sent.size(), 1);
    const QList<QVariant> args = sent.first();
    // infoSend carries the size, the entry name, the whole article, the first segment of that size
    // and the tips, which are empty for a local file.
    QCOMPARE(args.at(0).toInt(), 500);
    QCOMPARE(args.at(1).toString(), QStringLiteral("长文"));
    QCOMPARE(args.at(2).toString(), article);
    QCOMPARE(args.at(3).toString(), article.left(500));
    QCOMPARE(args.at(4).toString(), QString());
    QVERIFY(!w->isVisible());
    QVERIFY(errors_.isEmpty());
}

void TestForm::sizeZeroIsNotStoredAndRefused()
{
    settings().Fwzs = 40;
    auto w = open();
    QSignalSpy sent(w.get(), &Form::infoSend);
    select(*w, QStringLiteral("剪切板"));
    // A size of 0 is neither stored nor accepted for sending; the window stays open with an error.
    sizeBox(*w)->setValue(0);
    QCOMPARE(settings().Fwzs, 40);
    button(*w, "btnSend")->click();
    QCOMPARE(errors_, QStringList{"发文字数不能为0！"});
    QCOMPARE(sent.size(), 0);
    QVERIFY(w->isVisible());
    // A nonzero size is stored in memory and in CONFIG/settings.ini at once.
    sizeBox(*w)->setValue(3);
    QCOMPARE(settings().Fwzs, 3);
    QSettings stored(QStringLiteral("CONFIG/settings.ini"), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("AppConfig/Fwzs")).toInt(), 3);
    button(*w, "btnSend")->click();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().at(1).toString(), QStringLiteral("剪切板"));
    // The segment is the first 3 characters of 剪切板里的字, which happen to be 剪切板.
    QCOMPARE(sent.first().at(3).toString(), QStringLiteral("剪切板"));
}

void TestForm::wholeArticleSizeIsNotStored()
{
    settings().Fwzs = 10;
    clipboard_.setText(chars(37));
    {
        auto w = open();
        select(*w, QStringLiteral("剪切板"));
        // btnQw sets the box to the article length, 37, without storing it.
        button(*w, "btnQw")->click();
        QCOMPARE(sizeBox(*w)->value(), 37);
        QCOMPARE(settings().Fwzs, 10);
        // The next change by the user is stored again.
        sizeBox(*w)->setValue(12);
        QCOMPARE(settings().Fwzs, 12);
        button(*w, "btnQw")->click();
        QCOMPARE(sizeBox(*w)->value(), 37);
        // Pressed again while the box already shows the length: the user's next size still counts.
        button(*w, "btnQw")->click();
        sizeBox(*w)->setValue(13);
        QCOMPARE(settings().Fwzs, 13);
        // The last press shows 37 again, but the reopened window shows the stored 13.
        button(*w, "btnQw")->click();
    }
    auto reopened = open();
    QCOMPARE(sizeBox(*reopened)->value(), 13);
}

void TestForm::emptyArticleRefused()
{
    clipboard_.setText(QStringLiteral("  \n "));
    // With Quchu on, a text of spaces and newlines counts as empty and is refused.
    settings().Quchu = true;
    auto w = open();
    QSignalSpy sent(w.get(), &Form::infoSend);
    select(*w, QStringLiteral("剪切板"));
    button(*w, "btnSend")->click();
    QCOMPARE(errors_, QStringList{"所发内容为空！"});
    QCOMPARE(sent.size(), 0);
    QVERIFY(w->isVisible());
}

void TestForm::transformButtons()
{
    // Spaces, a newline and ASCII punctuation at the start, followed by 5001 characters, so the
    // preview is cut.
    const QString article = QStringLiteral("甲 乙\n丙,丁?") + chars(5001);
    writeFile(QStringLiteral("文章/长.txt"), article);
    auto w = open();
    select(*w, QStringLiteral("长"));
    // Each works on the whole article, not on the cut preview.
    button(*w, "btnQc")->click();
    QCOMPARE(context_.article, QStringLiteral("甲乙丙,丁?") + chars(5001));
    QVERIFY(preview(*w)->toPlainText().endsWith(QStringLiteral("[......未完]")));
    // btnQc removed the space and the newline; btnFh turns the ASCII comma and question mark into
    // full-width ones.
    button(*w, "btnFh")->click();
    QCOMPARE(context_.article, QStringLiteral("甲乙丙，丁？") + chars(5001));
    const QString before = context_.article;
    button(*w, "btnRandom")->click();
    // Sorting both strings shows that the shuffle keeps the same characters, while the order
    // differs and the count is unchanged.
    QString sortedBefore = before, sortedAfter = context_.article;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    QCOMPARE(sortedAfter, sortedBefore);
    QVERIFY(context_.article != before);
    QCOMPARE(label(*w, "labCount")->text(), QStringLiteral("总字数: ") + QString::number(before.size()));
    const int writes = clipboard_.writes;
    // Copy writes the whole article to the clipboard exactly once.
    button(*w, "btnCopy")->click();
    QCOMPARE(clipboard_.writes, writes + 1);
    QCOMPARE(clipboard_.text(), context_.article);
}

void TestForm::webTextLoadsAndCarriesItsTips()
{
    settings().Fwzs = 4;
    auto w = open();
    QSignalSpy sent(w.get(), &Form::infoSend);
    settle(*w);
    select(*w, QStringLiteral("网文一"));
    // Until the content arrives, the preview is empty and uploadAllowed is false.
    QVERIFY(preview(*w)->toPlainText().isEmpty());
    QVERIFY(!onlineValues().uploadAllowed);
    settle(*w);
    QCOMPARE(webParams(QStringLiteral("/getContent"), QStringLiteral("options")), QStringList{"网文一"});
    QCOMPARE(preview(*w)->toPlainText(), QStringLiteral("网上的文章内容"));
    QVERIFY(preview(*w)->isReadOnly());
    // The tips of the loaded text become the title, and uploadAllowed turns true while the upload
    // button stays hidden.
    QCOMPARE(label(*w, "lab_Title")->text(), QStringLiteral("第3期"));
    QVERIFY(onlineValues().uploadAllowed);
    QVERIFY(!button(*w, "btnUpload")->isVisible());
    // A refused text leaves the preview as it was; choosing a local entry clears the flag.
    select(*w, QStringLiteral("网文二"));
    settle(*w);
    QVERIFY(preview(*w)->toPlainText().isEmpty());
    QVERIFY(!onlineValues().uploadAllowed);
    select(*w, QStringLiteral("网文一"));
    settle(*w);
    button(*w, "btnSend")->click();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().at(1).toString(), QStringLiteral("网文一"));
    // With Fwzs 4 the segment is 网上的文, and the tips travel as the fifth argument.
    QCOMPARE(sent.first().at(3).toString(), QStringLiteral("网上的文"));
    QCOMPARE(sent.first().at(4).toString(), QStringLiteral("第3期"));
}

void TestForm::search()
{
    // With no responder the web texts never load, so search refuses with the not-loaded message.
    exchange_.responder = {};
    auto w = open();
    settle(*w);
    button(*w, "btnSearch")->click();
    QCOMPARE(errors_, QStringList{"数据未加载完毕，请稍后重试！"});

    errors_.clear();
    // init restores the default responder before a second window is opened.
    init();
    auto loaded = open();
    settle(*loaded);
    // The title must match a list entry exactly: 网文 finds nothing, while 网文二 selects the row and
    // fetches its content.
    searchInput_ = QStringLiteral("网文");
    button(*loaded, "btnSearch")->click();
    QCOMPARE(errors_, QStringList{"暂无此文本！"});
    searchInput_ = QStringLiteral("网文二");
    button(*loaded, "btnSearch")->click();
    QCOMPARE(list(*loaded)->currentItem()->text(), QStringLiteral("网文二"));
    QCOMPARE(context_.sourceName, QStringLiteral("网文二"));
    settle(*loaded);
    QCOMPARE(webParams(QStringLiteral("/getContent"), QStringLiteral("options")), QStringList{"网文二"});
    // The upload button is hidden normally, so it is shown by hand only to check its message.
    button(*loaded, "btnUpload")->show();
    button(*loaded, "btnUpload")->click();
    QCOMPARE(errors_.last(), QStringLiteral("该功能暂未开放哦！"));
}

void TestForm::progressFileFirstOpening()
{
    writeFile(QStringLiteral("跟打进度/计划.txt"), chars(120));
    writeFile(QStringLiteral("跟打进度/另一.txt"), chars(50));
    // 计划 has no progress file, so opening it creates 计划.ini with Zdzs 120, its length. Both labels
    // fit done = (Zdzs − length)/Zdzs: (120−120)/120 gives 0.00%, and (200−50)/200 gives 75.00%
    // for 另一.
    writeFile(QStringLiteral("跟打进度/另一.ini"), QStringLiteral("[AppConfig]\nZdzs=200\n"));
    settings().Zdname = QStringLiteral("计划");
    settings().Fwzs = 30;
    auto w = open();
    QSignalSpy sent(w.get(), &Form::infoSend);
    auto *files = w->findChild<QComboBox *>(QStringLiteral("comboProgress"));
    // Only the two .txt files are listed; the .ini file is not.
    QCOMPARE(files->count(), 2);
    QCOMPARE(files->currentText(), QStringLiteral("计划"));
    select(*w, QStringLiteral("跟打进度"));
    QVERIFY(w->findChild<QWidget *>(QStringLiteral("widgetProgress"))->isVisible());
    QVERIFY(!w->findChild<QWidget *>(QStringLiteral("widgetAuto"))->isVisible());
    QCOMPARE(label(*w, "labProgress")->text(), QStringLiteral("跟打进度:0.00%"));
    QSettings ini(QStringLiteral("跟打进度/计划.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("AppConfig/Zdzs")).toInt(), 120);

    // Choosing another file stores its name in Zdname and loads it, so the count becomes 50 and
    // the sent article is that file.
    files->setCurrentText(QStringLiteral("另一"));
    QCOMPARE(settings().Zdname, QStringLiteral("另一"));
    QCOMPARE(label(*w, "labProgress")->text(), QStringLiteral("跟打进度:75.00%"));
    QCOMPARE(label(*w, "labCount")->text(), QStringLiteral("总字数: 50"));
    button(*w, "btnSend")->click();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().at(1).toString(), QStringLiteral("另一"));
    QCOMPARE(sent.first().at(2).toString(), chars(50));

    // Leaving the entry brings the automatic segment change controls back.
    auto again = open();
    select(*again, QStringLiteral("跟打进度"));
    select(*again, QStringLiteral("剪切板"));
    QVERIFY(again->findChild<QWidget *>(QStringLiteral("widgetAuto"))->isVisible());
}

void TestForm::progressWithoutName()
{
    writeFile(QStringLiteral("跟打进度/计划.txt"), chars(10));
    // Zdname is left at its default here; choosing 跟打进度 shows the notice, clears the preview and
    // count, and creates no ".ini" file.
    context_.article = QStringLiteral("旧");
    auto w = open();
    select(*w, QStringLiteral("跟打进度"));
    QCOMPARE(notices_, QStringList{QStringLiteral("请把计划跟打的文章放入软件同目录“跟打进度”文件夹中。"
                                                  "在功能菜单中可保存跟打进度！")});
    QVERIFY(preview(*w)->toPlainText().isEmpty());
    QCOMPARE(label(*w, "labCount")->text(), QStringLiteral("总字数: 0"));
    QVERIFY(!QFile::exists(QStringLiteral("跟打进度/.ini")));
    QCOMPARE(QDir(QStringLiteral("跟打进度")).entryList(QDir::Files), QStringList{"计划.txt"});
}

void TestForm::optionsAreStoredAndWarned()
{
    settings().Fw = QStringLiteral("不处理");
    settings().Zdhd = true;
    settings().Zdhd2 = QStringLiteral("回改");
    settings().Fwhg = 2;
    auto w = open();
    auto *mode = w->findChild<QComboBox *>(QStringLiteral("comboFw"));
    auto *seconds = w->findChild<QSpinBox *>(QStringLiteral("spinFwtime"));
    auto *solo = w->findChild<QCheckBox *>(QStringLiteral("checkDl"));
    auto *metric = w->findChild<QComboBox *>(QStringLiteral("comboZdhd2"));
    auto *threshold = w->findChild<QDoubleSpinBox *>(QStringLiteral("spinThreshold"));
    QCOMPARE(mode->currentText(), QStringLiteral("不处理"));
    QCOMPARE(metric->currentText(), QStringLiteral("回改"));
    QCOMPARE(label(*w, "labCompare")->text(), QStringLiteral("≤"));
    QCOMPARE(threshold->value(), 2.0);
    QVERIFY(!seconds->isVisible());

    // 周期发文 shows the seconds box and its label, and a new value is stored in Fwtime.
    mode->setCurrentText(QStringLiteral("周期发文"));
    QVERIFY(seconds->isVisible());
    QVERIFY(label(*w, "labFwtime")->isVisible());
    seconds->setValue(45);
    QCOMPARE(settings().Fwtime, 45);
    // Because Zdhd is on, 跟打结束自动发文 shows a warning but is still stored.
    mode->setCurrentText(QStringLiteral("跟打结束自动发文"));
    QCOMPARE(infos_, QStringList{"和下方自动换段功能重复，请选择不处理。"});
    QCOMPARE(settings().Fw, QStringLiteral("跟打结束自动发文"));
    QVERIFY(!seconds->isVisible());

    // Checking Dl disables the mode combo, and turning Zdhd on again then gives no warning. After
    // Dl is cleared, the same toggle warns about the option above it.
    solo->setChecked(true);
    QVERIFY(settings().Dl);
    QVERIFY(!mode->isEnabled());
    w->findChild<QCheckBox *>(QStringLiteral("checkZdhd"))->setChecked(false);
    w->findChild<QCheckBox *>(QStringLiteral("checkZdhd"))->setChecked(true);
    QCOMPARE(infos_.size(), 1);
    solo->setChecked(false);
    QVERIFY(mode->isEnabled());
    w->findChild<QCheckBox *>(QStringLiteral("checkZdhd"))->setChecked(false);
    w->findChild<QCheckBox *>(QStringLiteral("checkZdhd"))->setChecked(true);
    QCOMPARE(infos_.last(), QStringLiteral("和上方跟打结束自动发文功能重复，请选择不处理。"));

    // The value 3.7 is stored as 3 in Fwhg. Switching the metric to 键准 flips the comparison to ≥
    // and shows 100 without touching Fwhg; values entered after that go to Fwjz.
    threshold->setValue(3.7);
    QCOMPARE(settings().Fwhg, 3);
    metric->setCurrentText(QStringLiteral("键准"));
    QCOMPARE(label(*w, "labCompare")->text(), QStringLiteral("≥"));
    QCOMPARE(threshold->value(), 100.0);
    QCOMPARE(settings().Fwhg, 3);
    threshold->setValue(95.5);
    QCOMPARE(settings().Fwjz, 95.5);
    // Zdhd5 is stored both in memory and in CONFIG/settings.ini.
    w->findChild<QComboBox *>(QStringLiteral("comboZdhd5"))->setCurrentText(QStringLiteral("重打"));
    QCOMPARE(settings().Zdhd5, QStringLiteral("重打"));
    QSettings stored(QStringLiteral("CONFIG/settings.ini"), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("AppConfig/Zdhd5")).toString(), QStringLiteral("重打"));
}

void TestForm::escapeCloses()
{
    auto w = open();
    QVERIFY(w->isVisible());
    // Escape hides the window, and so does the title-bar close button in the second window.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    auto closed = open();
    closed->findChild<QPushButton *>(QStringLiteral("btnMenu_Close"))->click();
    QVERIFY(!closed->isVisible());
}

QTEST_MAIN(TestForm)
#include "tst_form.moc"
