/*
 * Tests TextLoader against fake sink, clipboard, waiter and random source objects, with the sink
 * and waiter writing into one shared log so each test can assert the exact order of sink calls,
 * notices and waits. Every test starts from a sink holding segment 5 titled 旧标题 with kOld, so a
 * refused or failed action shows up as that state remaining. The groups cover parsing segment
 * texts from the clipboard, loading the raw clipboard, opening files and article-menu entries, the
 * common-character lists, character and phrase shuffling, and sharing the current segment back to
 * the clipboard. initTestCase makes the temporary folder the working directory, so relative paths
 * such as 文章 resolve inside it.
 */
#include "core/app/settingsstore.h"
#include "core/text/commoncharacters.h"
#include "core/text/textfilereader.h"
#include "core/text/textloader.h"

#include "fakes/fakeclipboard.h"
#include "fakes/fakerandom.h"
#include "fakes/faketextsink.h"
#include "fakes/fakewaiter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <algorithm>

namespace
{

// The text installed before each test; comparing against it proves a failed or refused action left
// the sink's text alone.
const QString kOld = QStringLiteral("原来的文本");

// An order-free fingerprint: equal results mean the same multiset of UTF-16 units, which lets
// shuffles be checked without fixing their order.
QString sorted(const QString &text)
{
    QString s = text;
    std::sort(s.begin(), s.end());
    return s;
}

} // namespace

class tst_TextLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Later tests depend on this: openSlot expects QDir::currentPath() as the chooser's
        // folder, and the article menu must find exactly the one poem written below.
        QDir::setCurrent(dir_.path());
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("文章")));
        writeFile(QStringLiteral("文章/静夜思.txt"), QStringLiteral("床前明月光").toUtf8());
    }

    void init()
    {
        // Settings are global, so they are reset before each test; otherwise Czbj switched on by a
        // phrase test would carry over into the next one.
        settings() = Settings();
        log_.clear();
        sink_.reset(new FakeTextSink(&log_));
        sink_->install(5, QStringLiteral("旧标题"), kOld);
        clipboard_.reset(new FakeClipboard);
        waiter_.reset(new FakeWaiter(&log_));
        // The fixed seed 42 makes the shuffles repeatable, so the inequality checks in the lxSlot
        // tests give the same outcome on every run.
        random_.reset(new FakeRandom(42));
        loader_.reset(new TextLoader(*sink_, *clipboard_, *waiter_, *random_));
    }

    // ---- segment texts from the clipboard ----

    void sdzw_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("segment");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("competition");

        // Only the two lines directly above the marker become title and content; abc above them
        // and the chat line after the marker are dropped, and -余100字 after the number is ignored.
        QTest::newRow("five lines") << QStringLiteral("abc\n标题\n正文一行\n-----第7段-余100字\n别人的发言")
                                    << true << 7 << QStringLiteral("标题") << QStringLiteral("正文一行")
                                    << false;
        // With two markers the last one wins, together with the two lines above it.
        QTest::newRow("two markers") << QStringLiteral("甲\n一\n-----第1段\n乙\n二\n-----第2段") << true << 2
                                     << QStringLiteral("乙") << QStringLiteral("二") << false;
        // A single line above the marker becomes the content, and the title stays empty.
        QTest::newRow("no title") << QStringLiteral("正文\n-----第3段") << true << 3 << QString()
                                  << QStringLiteral("正文") << false;
        // CR LF endings must not leave a trailing \r on the title or the content.
        QTest::newRow("CR LF") << QStringLiteral("标题\r\n正文\r\n-----第2段") << true << 2
                               << QStringLiteral("标题") << QStringLiteral("正文") << false;
        QTest::newRow("marker without digits")
            << QStringLiteral("标题\n正文\n-----第段") << false << 0 << QString() << QString() << false;
        QTest::newRow("no marker") << QStringLiteral("随便聊聊") << false << 0 << QString() << QString()
                                   << false;
        // A marker with nothing above it has no content to load, so it is treated like no text at
        // all.
        QTest::newRow("marker at the very start")
            << QStringLiteral("-----第3段") << false << 0 << QString() << QString() << false;
        QTest::newRow("empty clipboard") << QString() << false << 0 << QString() << QString() << false;
        // 100000 and 999 count as competition segments while 100004 does not; these rows pin only
        // those three numbers.
        QTest::newRow("tournament 100000")
            << QStringLiteral("赛文\n比赛正文\n-----第100000段") << true << 100000 << QStringLiteral("赛文")
            << QStringLiteral("比赛正文") << true;
        QTest::newRow("100004 is no competition")
            << QStringLiteral("赛文\n比赛正文\n-----第100004段") << true << 100004 << QStringLiteral("赛文")
            << QStringLiteral("比赛正文") << false;
        QTest::newRow("999") << QStringLiteral("赛文\n正文\n-----第999段") << true << 999
                             << QStringLiteral("赛文") << QStringLiteral("正文") << true;
    }

    void sdzw()
    {
        QFETCH(QString, clipboard);
        QFETCH(bool, loaded);
        clipboard_->setText(clipboard);
        QCOMPARE(loader_->sdzwSlot(), loaded);
        if (!loaded) {
            // Failure path: wait 200, minimise, noTextNotice with 1500, then wait 50; the sink
            // must keep segment 5, its title and kOld.
            QCOMPARE(log_, (QStringList{QStringLiteral("wait 200"), QStringLiteral("minimise"),
                                        QStringLiteral("notice %1 1500").arg(TextLoader::noTextNotice),
                                        QStringLiteral("wait 50")}));
            QCOMPARE(sink_->fullText(), kOld);
            QCOMPARE(sink_->segmentNumber(), 5);
            QCOMPARE(sink_->title(), QStringLiteral("旧标题"));
            return;
        }
        QFETCH(int, segment);
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(bool, competition);
        QCOMPARE(sink_->segmentNumber(), segment);
        // The label is rebuilt as 第N段 from the parsed number, for example 第100000段 in the
        // tournament row.
        QCOMPARE(sink_->segmentLabel(), QStringLiteral("第%1段").arg(segment));
        QCOMPARE(sink_->title(), title);
        QCOMPARE(sink_->fullText(), content);
        // Success order: endPublication, then loadSegment with number, title and content, then
        // setCurrentText and the success notice; competition rows insert the tooltip and
        // requestTextInfo with the title before the closing wait 50.
        QStringList expected{QStringLiteral("endPublication"),
                             QStringLiteral("loadSegment %1 %2 %3").arg(segment).arg(title, content),
                             QStringLiteral("setCurrentText ") + content,
                             QStringLiteral("notice 载文成功！ 1500")};
        if (competition) {
            expected << QStringLiteral("toolTip 比赛认证段") << QStringLiteral("requestTextInfo ") + title;
            QCOMPARE(sink_->toolTip, QStringLiteral("比赛认证段"));
        } else {
            QVERIFY(sink_->toolTip.isEmpty());
        }
        expected << QStringLiteral("wait 50");
        QCOMPARE(log_, expected);
    }

    void parseSegmentTextReportsWithoutNotice()
    {
        // parseSegmentText returns whether a segment was found, and on failure it logs nothing,
        // unlike sdzwSlot, which adds the waits and the notice around it.
        QVERIFY(loader_->parseSegmentText(QStringLiteral("t\nc\n-----第4段")));
        log_.clear();
        QVERIFY(!loader_->parseSegmentText(QStringLiteral("no marker")));
        QVERIFY(log_.isEmpty());
    }

    void severalMegabytesOfChatWithoutSegment()
    {
        // About three million characters end in a digitless marker; the parse must fail, the usual
        // notice must still appear, and kOld must stay installed.
        clipboard_->setText(QString(3 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral("\n-----第段"));
        QVERIFY(!loader_->sdzwSlot());
        QVERIFY(log_.contains(QStringLiteral("notice %1 1500").arg(TextLoader::noTextNotice)));
        QCOMPARE(sink_->fullText(), kOld);
    }

    void segmentTooLongToInstall()
    {
        // The segment parses, but its U+4E00 content is one character over maxLength, so
        // tooLongNotice replaces noTextNotice within the same wait and minimise sequence.
        const QString huge(TextFileReader::maxLength + 1, QChar(0x4E00));
        clipboard_->setText(QStringLiteral("标题\n") + huge + QStringLiteral("\n-----第2段"));
        QVERIFY(!loader_->sdzwSlot());
        QCOMPARE(log_, (QStringList{QStringLiteral("wait 200"), QStringLiteral("minimise"),
                                    QStringLiteral("notice %1 1500").arg(TextLoader::tooLongNotice),
                                    QStringLiteral("wait 50")}));
        QCOMPARE(sink_->fullText(), kOld);
    }

    // ---- the raw clipboard ----

    void getClipboard()
    {
        clipboard_->setText(QStringLiteral("剪来的 文字\n第二行"));
        loader_->getClipboard();
        // A raw clipboard load uses the fixed title 剪切板 and the label 第1段, but the sink's segment
        // number stays 5; only the label changes.
        QCOMPARE(log_, (QStringList{QStringLiteral("reset"), QStringLiteral("rawTitle 剪切板"),
                                    QStringLiteral("setCurrentText 剪来的 文字\n第二行"),
                                    QStringLiteral("endPublication")}));
        QCOMPARE(sink_->title(), QStringLiteral("剪切板"));
        QCOMPARE(sink_->segmentLabel(), QStringLiteral("第1段"));
        QCOMPARE(sink_->segmentNumber(), 5);
    }

    void getClipboardEmpty()
    {
        // An empty clipboard still logs reset and the raw title before endPublication and the
        // notice, yet the installed text stays kOld.
        loader_->getClipboard();
        QCOMPARE(log_, (QStringList{QStringLiteral("reset"), QStringLiteral("rawTitle 剪切板"),
                                    QStringLiteral("endPublication"),
                                    QStringLiteral("notice %1 1500").arg(TextLoader::emptyClipboardNotice)}));
        QCOMPARE(sink_->fullText(), kOld);
    }

    void getClipboardTooLong()
    {
        // An over-long clipboard is refused before anything reaches the sink: the log holds only
        // the notice, unlike the empty case, which resets first.
        clipboard_->setText(QString(TextFileReader::maxLength + 1, QLatin1Char('a')));
        loader_->getClipboard();
        QCOMPARE(log_, QStringList{QStringLiteral("notice %1 1500").arg(TextLoader::tooLongNotice)});
        QCOMPARE(sink_->fullText(), kOld);
        QCOMPARE(sink_->title(), QStringLiteral("旧标题"));
    }

    // ---- files ----

    void openSlot_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const QString text = QStringLiteral("春眠不觉晓，处处闻啼鸟。");
        QTest::newRow("UTF-8") << text.toUtf8() << text;
        QTest::newRow("GB18030") << QTextCodec::codecForName("GB18030")->fromUnicode(text) << text;
        QTest::newRow("UTF-16 with mark")
            << QByteArray("\xFF\xFE") + QTextCodec::codecForName("UTF-16LE")->fromUnicode(text) << text;
    }

    void openSlot()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // The name has two dots, so the expected title 诗.v1 shows that only the last suffix is
        // dropped.
        const QString path = dir_.filePath(QStringLiteral("诗.v1.txt"));
        writeFile(path, bytes);
        QStringList asked;
        // This chooser stands in for the file dialog; it records the caption, start folder and
        // filter it is given and returns the prepared path.
        loader_->setFileChooser([&](const QString &caption, const QString &folder, const QString &filter) {
            asked << caption << folder << filter;
            return path;
        });
        loader_->openSlot();
        QCOMPARE(asked, (QStringList{QStringLiteral("打开"), QDir::currentPath(),
                                     QStringLiteral("File (*.txt *.txty *.*)")}));
        // For files, rawTitle is logged before reset, the reverse of getClipboard's order.
        QCOMPARE(log_, (QStringList{QStringLiteral("rawTitle 诗.v1"), QStringLiteral("reset"),
                                    QStringLiteral("setCurrentText ") + expected,
                                    QStringLiteral("endPublication")}));
        QCOMPARE(sink_->segmentLabel(), QStringLiteral("第1段"));
        QCOMPARE(sink_->segmentNumber(), 5);
        QCOMPARE(loader_->lastOpenedPath(), path);
    }

    void openSlotFailures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // An empty path from the chooser means the dialog was cancelled, and nothing at all is
        // logged.
        QTest::newRow("cancelled") << QString() << QByteArray() << QString();
        // missing.txt is never written because its bytes are empty, so opening fails with a
        // warning rather than a notice.
        QTest::newRow("cannot open") << QStringLiteral("missing.txt") << QByteArray()
                                     << QStringLiteral("warning ERROR Can't open this file");
        // A bare PNG signature and header reach the reader's non-text check and produce
        // notTextNotice.
        QTest::newRow("not a text") << QStringLiteral("picture.png")
                                    << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)
                                    << QStringLiteral("notice %1 1500").arg(TextLoader::notTextNotice);
    }

    void openSlotFailures()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // The cancelled row keeps the path empty, so the chooser returns nothing; the other rows
        // get a path inside the temporary folder.
        const QString path = file.isEmpty() ? QString() : dir_.filePath(file);
        if (!bytes.isEmpty())
            writeFile(path, bytes);
        loader_->setFileChooser([&](const QString &, const QString &, const QString &) { return path; });
        loader_->openSlot();
        QCOMPARE(log_, expected.isEmpty() ? QStringList() : QStringList{expected});
        QCOMPARE(sink_->fullText(), kOld);
        QCOMPARE(sink_->title(), QStringLiteral("旧标题"));
    }

    void titleFromPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        // Only the suffix of the last path element is removed: a dot in a folder name is ignored,
        // and a name without a dot is kept whole.
        QTest::newRow("plain") << QStringLiteral("/home/u/文章/春晓.txt") << QStringLiteral("春晓");
        QTest::newRow("two dots") << QStringLiteral("/a/b.c.txt") << QStringLiteral("b.c");
        QTest::newRow("dot in a folder only") << QStringLiteral("/a.d/readme") << QStringLiteral("readme");
        QTest::newRow("no folder") << QStringLiteral("x.txt") << QStringLiteral("x");
    }

    void titleFromPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(TextLoader::titleFromPath(path), title);
    }

    void articleEntry()
    {
        // The menu reflects the files present, and initTestCase left exactly one, 静夜思.txt in 文章.
        const QList<MenuEntry> entries = loader_->articleMenu().entries();
        QCOMPARE(entries.size(), 1);
        // The loader is handed the entry's text; the poem loads with the label 第1段 while the
        // segment number stays 5.
        loader_->menu1ActionClick(entries.at(0).text);
        QCOMPARE(log_, (QStringList{QStringLiteral("reset"), QStringLiteral("rawTitle 静夜思"),
                                    QStringLiteral("setCurrentText 床前明月光"),
                                    QStringLiteral("endPublication")}));
        QCOMPARE(sink_->segmentLabel(), QStringLiteral("第1段"));
        QCOMPARE(sink_->segmentNumber(), 5);
    }

    void articleThatCannotBeOpened()
    {
        // A name with no file behind it logs only reset; a name containing ../ is not loaded
        // either, even though it leads to the existing poem.
        loader_->menu1ActionClick(QStringLiteral("不存在"));
        QCOMPARE(log_, QStringList{QStringLiteral("reset")});
        loader_->menu1ActionClick(QStringLiteral("../文章/静夜思"));
        QCOMPARE(log_, (QStringList{QStringLiteral("reset"), QStringLiteral("reset")}));
        QCOMPARE(sink_->fullText(), kOld);
    }

    // ---- common characters ----

    void commonLists_data()
    {
        // Row i pairs CommonCharacters::lists()[i] with entries()[i], so both must keep the same
        // order.
        QTest::addColumn<int>("index");
        QTest::newRow("前五百") << 0;
        QTest::newRow("中五百") << 1;
        QTest::newRow("后五百") << 2;
        QTest::newRow("前1500") << 3;
    }

    void commonLists()
    {
        QFETCH(int, index);
        const CommonCharacters::List &list = CommonCharacters::lists().at(index);
        const QList<MenuEntry> entries = CommonCharacters::entries();
        QCOMPARE(entries.at(index).text, list.name);
        QCOMPARE(entries.at(index).command, list.command);
        // Maps each list's command name to a TextLoader slot, so the test fails if a list names a
        // command outside these four.
        const QMap<QString, void (TextLoader::*)()> commands{{QStringLiteral("qwSlot"), &TextLoader::qwSlot},
                                                             {QStringLiteral("zwSlot"), &TextLoader::zwSlot},
                                                             {QStringLiteral("hwSlot"), &TextLoader::hwSlot},
                                                             {QStringLiteral("ywSlot"), &TextLoader::ywSlot}};
        QVERIFY(commands.contains(list.command));
        (loader_.data()->*commands.value(list.command))();
        // Each list installs as certified segment 1, titled with the list name; the log opens with
        // endPublication and ends with certified 1.
        QCOMPARE(sink_->segmentNumber(), 1);
        QCOMPARE(sink_->title(), list.name);
        QCOMPARE(sink_->fullText(), list.text);
        QVERIFY(sink_->isCertified());
        QCOMPARE(log_.first(), QStringLiteral("endPublication"));
        QCOMPARE(log_.last(), QStringLiteral("certified 1"));
    }

    void commonListContents()
    {
        const QList<CommonCharacters::List> &lists = CommonCharacters::lists();
        QCOMPARE(lists.size(), 4);
        QStringList names;
        for (const CommonCharacters::List &list : lists)
            names << list.name;
        QCOMPARE(names, (QStringList{QStringLiteral("常用单字前五百"), QStringLiteral("常用单字中五百"),
                                     QStringLiteral("常用单字后五百"), QStringLiteral("常用单字前1500")}));
        // The first three lists each hold 500 distinct characters and the fourth is their exact
        // concatenation, so 1500 distinct in all means no character appears in two of them.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lists.at(i).text.size(), 500);
            QCOMPARE(QSet<QChar>(lists.at(i).text.begin(), lists.at(i).text.end()).size(), 500);
        }
        QCOMPARE(lists.at(3).text, lists.at(0).text + lists.at(1).text + lists.at(2).text);
        QCOMPARE(QSet<QChar>(lists.at(3).text.begin(), lists.at(3).text.end()).size(), 1500);
        QVERIFY(lists.at(0).text.startsWith(QStringLiteral("的一是了")));
        QVERIFY(lists.at(0).text.endsWith(QStringLiteral("费父统")));
        QVERIFY(lists.at(1).text.startsWith(QStringLiteral("府查般斯")));
        QVERIFY(lists.at(2).text.endsWith(QStringLiteral("寿跨羊")));
        // A name that matches no list is rejected without touching the log.
        QVERIFY(!loader_->loadCommonList(QStringLiteral("常用单字")));
        QVERIFY(log_.isEmpty());
    }

    // ---- transformations ----

    void qcSlot()
    {
        // Blanks, a tab and a line break inside and around the text are all stripped, and
        // setCurrentText is logged before reset.
        sink_->install(5, QStringLiteral("旧标题"), QStringLiteral(" 春 眠\t不觉\n晓 "));
        loader_->qcSlot();
        QCOMPARE(log_, (QStringList{QStringLiteral("setCurrentText 春眠不觉晓"), QStringLiteral("reset")}));
    }

    void lxSlotShuffles()
    {
        const QString text = QStringLiteral("床前明月光疑是地上霜举头望明月低头思故乡");
        sink_->install(5, QStringLiteral("旧标题"), text);
        // Sorting proves each result is a permutation of the poem, and with seed 42 both rounds
        // must actually change the order.
        loader_->lxSlot();
        QCOMPARE(log_.first(), QStringLiteral("reset"));
        QCOMPARE(sorted(sink_->fullText()), sorted(text));
        QVERIFY(sink_->fullText() != text);
        // A second 乱序 shuffles the already shuffled text.
        const QString once = sink_->fullText();
        loader_->lxSlot();
        QCOMPARE(sorted(sink_->fullText()), sorted(text));
        QVERIFY(sink_->fullText() != once);
    }

    void lxSlotOneCharacter()
    {
        // A one-character text can only shuffle back to itself.
        sink_->install(1, QStringLiteral("单字"), QStringLiteral("字"));
        loader_->lxSlot();
        QCOMPARE(sink_->fullText(), QStringLiteral("字"));
    }

    void lxSlotFreeMode()
    {
        // In free mode 乱序 does nothing at all, not even reset.
        sink_->freeMode = true;
        loader_->lxSlot();
        QVERIFY(log_.isEmpty());
    }

    void czlxSlotNeedsPhraseMarking()
    {
        // Czbj is false after init, so 词组乱序 is refused with a notice carrying -1, and the text is
        // kept.
        sink_->segmented = QStringLiteral(" 今天 天气 很好");
        loader_->czlxSlot();
        QCOMPARE(log_, QStringList{QStringLiteral("notice 词组乱序需要开启词组标记功能 -1")});
        QCOMPARE(sink_->fullText(), kOld);
    }

    void czlxSlotFreeMode()
    {
        // Even with phrase marking on, free mode makes 词组乱序 do nothing.
        settings().Czbj = true;
        sink_->freeMode = true;
        sink_->segmented = QStringLiteral(" 今天 天气 很好");
        loader_->czlxSlot();
        QVERIFY(log_.isEmpty());
    }

    void czlxSlotShufflesPhrases()
    {
        settings().Czbj = true;
        // Double and edge blanks give empty pieces that must vanish from the result, every phrase
        // must stay intact, and ten rounds must produce more than one order.
        sink_->segmented = QStringLiteral(" 今天  天气 很好 我们 出去 ");
        QStringList seen;
        for (int round = 0; round < 10; ++round) {
            log_.clear();
            loader_->czlxSlot();
            QCOMPARE(log_.first(), QStringLiteral("reset"));
            const QString text = sink_->fullText();
            QCOMPARE(sorted(text), sorted(QStringLiteral("今天天气很好我们出去")));
            for (const QString &phrase :
                 {QStringLiteral("今天"), QStringLiteral("天气"), QStringLiteral("我们")})
                QVERIFY(text.contains(phrase));
            seen << text;
        }
        seen.removeDuplicates();
        QVERIFY(seen.size() > 1);
    }

    void czlxSlotOnePhrase()
    {
        settings().Czbj = true;
        sink_->install(1, QStringLiteral("t"), QStringLiteral("一个词组"));
        // A single phrase between blanks shuffles back to that phrase without the blanks.
        sink_->segmented = QStringLiteral(" 一个词组 ");
        loader_->czlxSlot();
        QCOMPARE(sink_->fullText(), QStringLiteral("一个词组"));
    }

    // ---- share ----

    void shareSegment12()
    {
        sink_->install(12, QStringLiteral("春晓"), QStringLiteral("春眠不觉晓"));
        sink_->articleLength = 4000;
        sink_->published = 544;
        loader_->shSlot();
        // The shared text is the title, the text and then -----第N段-余R字, where R is articleLength
        // minus published, here 4000 − 544 = 3456.
        QCOMPARE(clipboard_->text(), QStringLiteral("春晓\n春眠不觉晓\n-----第12段-余3456字"));
        QCOMPARE(log_, QStringList{QStringLiteral("sendToGroup")});
    }

    void shareBeforeAnyPublication()
    {
        // With the defaults the remainder is 0, and the sink's own segment 5 and title are used.
        loader_->shSlot();
        QCOMPARE(clipboard_->text(), QStringLiteral("旧标题\n原来的文本\n-----第5段-余0字"));
    }

    void shareAfterRawLoadUsesItsLabel()
    {
        // After a raw clipboard load the share uses the label 第1段 set by that load, not the sink's
        // number 5.
        clipboard_->setText(QStringLiteral("剪切"));
        loader_->getClipboard();
        log_.clear();
        loader_->shSlot();
        QCOMPARE(clipboard_->text(), QStringLiteral("剪切板\n剪切\n-----第1段-余0字"));
    }

    void shareTournamentRefused()
    {
        // A certified segment 100000 is refused with a notice and never writes the clipboard; the
        // same number uncertified is sent.
        sink_->install(100000, QStringLiteral("锦标赛"), QStringLiteral("赛文"));
        sink_->setCertified(true);
        log_.clear();
        loader_->shSlot();
        QCOMPARE(log_, QStringList{QStringLiteral("notice 锦标赛禁止分享发文 -1")});
        QCOMPARE(clipboard_->writes, 0);

        // Uncertified, the same number is shared.
        sink_->setCertified(false);
        log_.clear();
        loader_->shSlot();
        QCOMPARE(log_, QStringList{QStringLiteral("sendToGroup")});
    }

private:
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        // A failed QVERIFY here returns only from this helper, so the calling test is marked
        // failed but carries on.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir dir_;
    // The sink and the waiter both write into this list, so their calls interleave in a single
    // ordered record.
    QStringList log_;
    QScopedPointer<FakeTextSink> sink_;
    QScopedPointer<FakeClipboard> clipboard_;
    QScopedPointer<FakeWaiter> waiter_;
    QScopedPointer<FakeRandom> random_;
    // Declared last so that it is destroyed first, before the fakes it holds references to.
    QScopedPointer<TextLoader> loader_;
};

QTEST_GUILESS_MAIN(tst_TextLoader)
#include "tst_textloader.moc"
