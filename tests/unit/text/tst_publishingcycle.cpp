// The publishing cycle: segments, wrap-around, solo practice, timers, stop, progress saving and the
// automatic segment change, against a recording window.
#include "core/app/settingsstore.h"
#include "core/text/publishingcycle.h"
#include "fakes/fakeclock.h"
#include "fakes/fakepublishingwindow.h"
#include "fakes/fakerandom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace
{

// n distinct characters, so every segment can be told apart.
QString article(int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += QChar(0x4E00 + i);
    return text;
}

// Returns "<missing>" when the file cannot be opened, so an absent file fails the comparison
// visibly. It decodes with the local 8-bit encoding.
QString readLocal(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromLocal8Bit(file.readAll());
}

struct Rig {
    // Wires one cycle to a recording window, a fake clock used as its timer, and a seeded fake
    // random. cycle is declared last, so the fakes it is given are built before it.
    explicit Rig(const QString &progressFolder = ProgressStore::defaultFolder)
        : cycle(window, timer, random, progressFolder)
    {
        // What the share command writes as the remaining count.
        window.remaining = [this] { return cycle.article().size() - cycle.publishedText().size(); };
    }

    // Publishes text in segments of size, as the publisher hands it over.
    void publish(const QString &text, int size, const QString &title = QStringLiteral("春晓"))
    {
        // The first segment is handed over as the first size characters of the text, just as the
        // publisher cuts it.
        cycle.infoRecv(size, title, text, text.left(size), QString());
    }

    FakePublishingWindow window;
    FakeClock timer;
    FakeRandom random{7};
    PublishingCycle cycle;
};

// Every other field keeps its SessionFigures default, so only the speed decides the automatic
// change.
SessionFigures figuresWithSpeed(double speed)
{
    SessionFigures f;
    f.speed = speed;
    return f;
}

} // namespace

class tst_PublishingCycle : public QObject
{
    Q_OBJECT

    QTemporaryDir workDir;

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        // The default progress folder and the settings file are relative, so they resolve inside
        // this temporary folder.
        QDir::setCurrent(workDir.path());
    }

    void init()
    {
        // Each test starts from default settings and no progress folder. A plain file of that name
        // is removed too, since aFolderThatCannotBeMadeFailsTheSave leaves one.
        settings() = Settings();
        QDir(ProgressStore::defaultFolder).removeRecursively();
        QFile::remove(ProgressStore::defaultFolder); // a file left in its place
    }

    void startInstallsSharesAndReports()
    {
        Rig rig;
        const QString text = article(250);
        rig.cycle.infoRecv(100, QStringLiteral("春晓"), text, text.left(100), QStringLiteral("今日赛文"));
        QVERIFY(rig.cycle.isPublishing());
        // A start resets the window, installs the first segment, opens the status window and
        // shares, in that order.
        QCOMPARE(rig.window.log, (QStringList{"reset", "install", "openStatus", "share"}));
        QCOMPARE(rig.window.segment, 1);
        QCOMPARE(rig.window.title, QStringLiteral("春晓"));
        QCOMPARE(rig.window.currentText, text.left(100));
        QVERIFY(!rig.window.wholeArticle);
        QCOMPARE(rig.window.states.size(), 1);
        QCOMPARE(rig.window.states.at(0).label, QStringLiteral("第1段"));
        QCOMPARE(rig.window.states.at(0).article, text);
        QCOMPARE(rig.window.states.at(0).published, text.left(100));
        QCOMPARE(rig.window.notices, QStringList{QStringLiteral("今日赛文|-1")});
        // "跟打结束自动发文" is the default: no periodic timer.
        QVERIFY(!rig.timer.isTicking());
        QVERIFY(rig.window.spoken.isEmpty());
    }

    void segmentsWrapAround_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<int>>("remaining");

        // 0–99, 100–199, 200–249, then 0–99 again as segment 1.
        QTest::newRow("250 by 100") << 250 << 100 << QList<int>{0, 100, 200, 0}
                                    << QStringList{"第1段", "第2段", "第3段", "第1段"}
                                    << QList<int>{150, 50, 0, 150};
        // No empty third segment: after segment 2 comes segment 1.
        QTest::newRow("200 by 100") << 200 << 100 << QList<int>{0, 100, 0, 100}
                                    << QStringList{"第1段", "第2段", "第1段", "第2段"}
                                    << QList<int>{100, 0, 100, 0};
        // 7 characters by 3 give 0–2, 3–5 and 6, then back to 0. The remaining counts are 7 − 3 =
        // 4, 7 − 6 = 1 and 7 − 7 = 0.
        QTest::newRow("7 by 3") << 7 << 3 << QList<int>{0, 3, 6, 0, 3}
                                << QStringList{"第1段", "第2段", "第3段", "第1段", "第2段"}
                                << QList<int>{4, 1, 0, 4, 1};
    }

    void segmentsWrapAround()
    {
        QFETCH(int, length);
        QFETCH(int, size);
        QFETCH(QList<int>, starts);
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, remaining);
        Rig rig;
        const QString text = article(length);
        rig.publish(text, size);
        // The first segment comes from publish; each later start needs one fxSlot.
        for (int i = 1; i < starts.size(); ++i)
            rig.cycle.fxSlot();

        QStringList expectedShared;
        for (int start : starts)
            expectedShared << text.mid(start, size);
        QCOMPARE(rig.window.shared, expectedShared);
        // remainingShared records the remaining lambda at each share: article size minus published
        // size, e.g. 250 − 100 = 150 after the first segment.
        QCOMPARE(rig.window.remainingShared, remaining);
        QStringList stateLabels;
        for (const auto &state : rig.window.states) {
            stateLabels << state.label;
            QCOMPARE(state.title, QStringLiteral("春晓"));
        }
        QCOMPARE(stateLabels, labels);
        // published grows segment by segment and restarts on a wrap. After wrapping to start 0
        // with size 100, it is only the first 100 characters again.
        QCOMPARE(rig.window.states.last().published, text.left(starts.last() + size));
        QCOMPARE(rig.cycle.segmentLabel(), labels.last());
        QCOMPARE(rig.window.segment, rig.cycle.segmentNumber());
        // offset is the start of the current segment, not the end of what has been published.
        QCOMPARE(rig.cycle.offset(), starts.last());
    }

    void wholeArticleDoesNotAdvance_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("size = length") << 250;
        QTest::newRow("size > length") << 1000;
    }

    void wholeArticleDoesNotAdvance()
    {
        QFETCH(int, size);
        Rig rig;
        const QString text = article(250);
        rig.publish(text, size);
        QVERIFY(rig.window.wholeArticle);
        QCOMPARE(rig.window.currentText, text);
        // For the whole article there is nothing left after the first share, so remaining is 250 −
        // 250 = 0.
        QCOMPARE(rig.window.remainingShared, QList<int>{0});
        rig.window.log.clear();
        rig.cycle.fxSlot();
        // fxSlot on a whole article calls nothing on the window at all.
        QVERIFY(rig.window.log.isEmpty());
        QCOMPARE(rig.window.states.size(), 1);
    }

    void soloPractice()
    {
        settings().Dl = true;
        settings().Fw = PublishingCycle::periodicMode;
        settings().Zdhd = true;
        settings().Zdhd2 = QStringLiteral("速度");
        Rig rig;
        const QString text = article(250);
        rig.publish(text, 100);
        // With Dl on nothing is shared, and the periodic timer does not start even in the periodic
        // mode.
        QVERIFY(rig.window.shared.isEmpty());
        QVERIFY(!rig.timer.isTicking());

        settings().Fw = PublishingCycle::afterSessionMode;
        // In solo practice the end of a session does not advance, even in the after-session mode,
        // so the first segment stays installed.
        rig.cycle.sendResultAndContinue(true);
        QCOMPARE(rig.window.currentText, text.left(100));

        // A speed of 250 meets the default 速度 threshold of 200, so the automatic change advances
        // to segment 2 even in solo practice.
        rig.cycle.applyAutoSegmentChange(figuresWithSpeed(250));
        QCOMPARE(rig.window.currentText, text.mid(100, 100));
        rig.cycle.fxSlot();
        // The third segment is the last 50 characters, text.mid(200).
        QCOMPARE(rig.window.currentText, text.mid(200));
        QCOMPARE(rig.cycle.segmentNumber(), 3);
        QVERIFY(rig.window.shared.isEmpty());
    }

    void endOfSessionAdvances_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("solo");
        QTest::addColumn<bool>("publishing");
        QTest::addColumn<bool>("endedByFinalSlot");
        QTest::addColumn<bool>("advances");
        // The cycle advances only in the after-session mode, without solo, while publishing, and
        // when the session ended by the final slot.
        QTest::newRow("after session") << "跟打结束自动发文" << false << true << true << true;
        QTest::newRow("free-mode end") << "跟打结束自动发文" << false << true << false << false;
        QTest::newRow("solo") << "跟打结束自动发文" << true << true << true << false;
        QTest::newRow("periodic") << "周期发文" << false << true << true << false;
        QTest::newRow("no handling") << "不处理" << false << true << true << false;
        QTest::newRow("stopped") << "跟打结束自动发文" << false << false << true << false;
    }

    void endOfSessionAdvances()
    {
        QFETCH(QString, mode);
        QFETCH(bool, solo);
        QFETCH(bool, publishing);
        QFETCH(bool, endedByFinalSlot);
        QFETCH(bool, advances);
        Rig rig;
        const QString text = article(250);
        rig.publish(text, 100);
        if (!publishing)
            rig.cycle.tzSlot();
        // The settings change after the start, so sendResultAndContinue reads them at the time it
        // is called.
        settings().Fw = mode;
        settings().Dl = solo;
        rig.cycle.sendResultAndContinue(endedByFinalSlot);
        QCOMPARE(rig.window.currentText, advances ? text.mid(100, 100) : text.left(100));
        QCOMPARE(rig.cycle.segmentNumber(), advances ? 2 : 1);
    }

    void periodicTimer()
    {
        settings().Fw = PublishingCycle::periodicMode;
        settings().Fwtime = 5;
        Rig rig;
        const QString text = article(250);
        rig.publish(text, 100);
        QVERIFY(rig.timer.isTicking());
        // Fwtime is in seconds: 5 × 1000 = 5000 ms.
        QCOMPARE(rig.timer.interval(), 5000);
        rig.timer.tick();
        // Each tick advances one segment: 1 → 2 → 3.
        rig.timer.tick();
        QCOMPARE(rig.cycle.segmentNumber(), 3);
        QCOMPARE(rig.window.shared.last(), text.mid(200));

        // The timer outlives the publication and does nothing until the next start restarts it.
        rig.cycle.tzSlot();
        rig.timer.tick();
        QVERIFY(rig.timer.isTicking());
        QCOMPARE(rig.cycle.segmentNumber(), 3);
        settings().Fw = PublishingCycle::afterSessionMode;
        rig.publish(text, 100);
        // A new start in the after-session mode stops the timer left running.
        QVERIFY(!rig.timer.isTicking());
    }

    void zeroSecondPeriodStartsNoTimer()
    {
        settings().Fw = PublishingCycle::periodicMode;
        settings().Fwtime = 0;
        Rig rig;
        rig.publish(article(250), 100);
        QVERIFY(!rig.timer.isTicking());
        // A 0-second period never starts the timer, not even with a zero interval.
        QCOMPARE(rig.timer.startCount(), 0);
    }

    void freeModeAndListenMode()
    {
        Rig rig;
        const QString text = article(250);
        rig.window.sessionMode = 1;
        rig.publish(text, 100);
        // With sessionMode 1, fxSlot leaves the first segment in place.
        rig.cycle.fxSlot();
        QCOMPARE(rig.cycle.segmentNumber(), 1);
        QCOMPARE(rig.window.currentText, text.left(100));

        rig.window.sessionMode = 3;
        rig.cycle.fxSlot();
        rig.publish(text, 100);
        // With sessionMode 3, fxSlot advances and speaks segment 2. The new publish then speaks
        // the first segment again.
        QCOMPARE(rig.window.spoken, (QStringList{text.mid(100, 100), text.left(100)}));
    }

    void wrapShufflesWithFwjslx()
    {
        settings().Fwjslx = true;
        Rig rig;
        const QString text = article(250);
        rig.publish(text, 100);
        // The first two fxSlots reach segments 2 and 3 of 250 without shuffling; the third wraps.
        rig.cycle.fxSlot();
        rig.cycle.fxSlot();
        QCOMPARE(rig.cycle.article(), text);
        rig.cycle.fxSlot();
        const QString shuffled = rig.cycle.article();
        // Shuffling happens only on the wrap. The characters are the same as before, only their
        // order changes.
        QVERIFY(shuffled != text);
        QString a = shuffled, b = text;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        QCOMPARE(a, b);
        QCOMPARE(rig.window.currentText, shuffled.left(100));
        QCOMPARE(rig.window.states.last().article, shuffled);
        // A wrap resets what has been published, so remaining is 250 − 100 = 150 again.
        QCOMPARE(rig.window.remainingShared.last(), 150);
    }

    void stopInTheStatusWindow()
    {
        Rig rig;
        const QString text = article(250);
        rig.publish(text, 100);
        rig.cycle.fxSlot();
        rig.cycle.stopFromStatusWindow();
        // A stop from the status window zeroes the segment size but keeps the publication and
        // marks it stopped.
        QCOMPARE(rig.cycle.segmentSize(), 0);
        QVERIFY(rig.cycle.isPublishing());
        QVERIFY(rig.cycle.isStopMarked());

        // 发下一段 installs and shares the current segment again; no new figures.
        rig.window.currentText = QStringLiteral("乱序后的文本");
        rig.cycle.fxSlot();
        // The window's altered text is overwritten by the current segment, which is also shared
        // again.
        QCOMPARE(rig.window.currentText, text.mid(100, 100));
        QCOMPARE(rig.window.shared.last(), text.mid(100, 100));
        // There are still only two states: the re-share adds none.
        QCOMPARE(rig.window.states.size(), 2);
        QCOMPARE(rig.cycle.segmentNumber(), 2);

        // The publisher then opens without asking and the mark is gone.
        QVERIFY(rig.cycle.prepareOpening());
        QVERIFY(rig.window.questions.isEmpty());
        QVERIFY(!rig.cycle.isStopMarked());
        QVERIFY(rig.cycle.isPublishing());
    }

    void stopRightAfterTheStartResharesTheFirstSegment()
    {
        Rig rig;
        const QString earlier = article(250);
        rig.publish(earlier, 100);
        rig.cycle.fxSlot();
        rig.cycle.stopFromStatusWindow();

        // A new article after a stop: it starts at its beginning and its own first segment comes back.
        const QString text = article(300).mid(250) + article(250);
        rig.publish(text, 100);
        // The stopped cycle's earlier offset of 100 is not carried into the new article.
        QCOMPARE(rig.cycle.offset(), 0);
        rig.cycle.stopFromStatusWindow();
        rig.cycle.fxSlot();
        QCOMPARE(rig.window.shared.last(), text.left(100));
    }

    void newArticleAfterAStopStartsAtItsBeginning()
    {
        Rig rig;
        rig.publish(article(250), 100);
        rig.cycle.fxSlot();
        rig.cycle.fxSlot();
        rig.cycle.stopFromStatusWindow();
        QVERIFY(rig.cycle.prepareOpening());
        const QString text = article(400);
        rig.publish(text, 100);
        rig.cycle.fxSlot();
        // After a stop and an opening, the new article counts from 0, so fxSlot gives its second
        // segment, not a later one.
        QCOMPARE(rig.window.currentText, text.mid(100, 100));
        QCOMPARE(rig.cycle.segmentLabel(), QStringLiteral("第2段"));
    }

    void stopCommandEndsThePublication()
    {
        Rig rig;
        const QString text = article(250);
        rig.publish(text, 100);
        rig.cycle.fxSlot();
        rig.cycle.tzSlot();
        QVERIFY(!rig.cycle.isPublishing());
        // tzSlot zeroes both the size and the offset, and closes the status window.
        QCOMPARE(rig.cycle.segmentSize(), 0);
        QCOMPARE(rig.cycle.offset(), 0);
        QVERIFY(rig.window.log.contains(QStringLiteral("closeStatus")));
        // The share command still reads the last figures.
        QCOMPARE(rig.window.remaining(), 50);
        rig.window.log.clear();
        rig.cycle.fxSlot();
        // After tzSlot, fxSlot touches the window no more.
        QVERIFY(rig.window.log.isEmpty());
    }

    void openingThePublisher_data()
    {
        QTest::addColumn<bool>("publishing");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("stillPublishing");
        // When idle the publisher opens without a question. When running it asks; yes ends the
        // publication and opens, no keeps it and shows the status window instead.
        QTest::newRow("idle") << false << true << false << true << false;
        QTest::newRow("running, yes") << true << true << true << true << false;
        QTest::newRow("running, no") << true << false << true << false << true;
    }

    void openingThePublisher()
    {
        QFETCH(bool, publishing);
        QFETCH(bool, answerYes);
        QFETCH(bool, asked);
        QFETCH(bool, shown);
        QFETCH(bool, stillPublishing);
        Rig rig;
        rig.publish(article(250), 100);
        // The fxSlot puts the offset at 100, so a kept publication can be told from a reset one.
        rig.cycle.fxSlot();
        if (!publishing)
            rig.cycle.tzSlot();
        rig.window.answerYes = answerYes;
        rig.window.log.clear();
        QCOMPARE(rig.cycle.prepareOpening(), shown);
        QCOMPARE(rig.window.questions.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(rig.window.questions.first(), QStringLiteral("正在发文，是否结束发文？"));
        QCOMPARE(rig.cycle.isPublishing(), stillPublishing);
        QCOMPARE(rig.cycle.segmentSize(), stillPublishing ? 100 : 0);
        QCOMPARE(rig.cycle.offset(), stillPublishing ? 100 : 0);
        QCOMPARE(rig.window.log.contains(QStringLiteral("showStatus")), !shown);
        QCOMPARE(rig.window.statusOpen, stillPublishing);
    }

    void saveFromTheThirdSegment()
    {
        // The folder already exists here; saveWithoutTheFolderMakesIt covers the case where it
        // does not.
        QVERIFY(QDir().mkdir(ProgressStore::defaultFolder));
        Rig rig;
        const QString text = article(250);
        rig.publish(text, 100, QStringLiteral("长文"));
        rig.cycle.fxSlot();
        rig.cycle.fxSlot();
        rig.cycle.saveSlot();
        // The save holds the text from the current segment's start onward: offset 200 gives the
        // last 50 characters. Zdname takes the title.
        QCOMPARE(readLocal(QStringLiteral("跟打进度/长文.txt")), text.mid(200));
        QCOMPARE(settings().Zdname, QStringLiteral("长文"));
        QCOMPARE(rig.window.infoBoxes,
                 QStringList{QStringLiteral("保存成功！在发文--跟打进度中可载入进度！")});
        // The configuration was written with it.
        Settings stored;
        // The settings file is written in the same step, and Zdname can be read back from it.
        QVERIFY(stored.load(SettingsStore::path()));
        QCOMPARE(stored.Zdname, QStringLiteral("长文"));

        // After the status window's stop the size is 0 and the whole article is saved.
        rig.cycle.stopFromStatusWindow();
        rig.cycle.saveSlot();
        // With size 0 after the stop, the saved text is the whole article.
        QCOMPARE(readLocal(QStringLiteral("跟打进度/长文.txt")), text);
    }

    void saveOutsideAPublication()
    {
        QVERIFY(QDir().mkdir(ProgressStore::defaultFolder));
        Rig rig;
        rig.cycle.saveSlot();
        // Outside a publication nothing is written, and Zdname stays empty.
        QCOMPARE(rig.window.infoBoxes, QStringList{QStringLiteral("只能在发文状态下使用！")});
        QVERIFY(QDir(ProgressStore::defaultFolder).isEmpty());
        QCOMPARE(settings().Zdname, QString());
    }

    void saveWithoutTheFolderMakesIt()
    {
        Rig rig;
        const QString text = article(250);
        rig.publish(text, 100, QStringLiteral("长文"));
        rig.cycle.saveSlot();
        QCOMPARE(readLocal(QStringLiteral("跟打进度/长文.txt")), text);
        // The folder is made inside the working directory, and nothing lands next to it.
        QVERIFY(!QFile::exists(QStringLiteral("长文.txt")));
        QCOMPARE(rig.window.infoBoxes,
                 QStringList{QStringLiteral("保存成功！在发文--跟打进度中可载入进度！")});
        QCOMPARE(settings().Zdname, QStringLiteral("长文"));
    }

    void aFolderThatCannotBeMadeFailsTheSave()
    {
        // A file stands where the folder would be.
        QFile blocker(ProgressStore::defaultFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Rig rig;
        rig.publish(article(250), 100, QStringLiteral("长文"));
        rig.cycle.saveSlot();
        QCOMPARE(rig.window.infoBoxes, QStringList{QStringLiteral("保存失败！")});
        // Zdname is set only after a successful save, so a failure leaves it empty.
        QCOMPARE(settings().Zdname, QString());
    }

    void titlesStayInsideTheFolder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("saved");
        // A title is reduced to its last component, as plainName does. A title left empty by that
        // fails the save with nothing written.
        QTest::newRow("parent") << "../x"
                                << "x";
        QTest::newRow("sub-folder") << "a/b"
                                    << "b";
        QTest::newRow("backslash") << "..\\..\\y"
                                   << "y";
        QTest::newRow("absolute") << "/tmp/z"
                                  << "z";
        QTest::newRow("dots only") << ".."
                                   << "";
        QTest::newRow("trailing slash") << "a/"
                                        << "";
        // Dots inside the title are kept, and ".txt" is appended after them.
        QTest::newRow("plain") << "春晓.v2"
                               << "春晓.v2";
    }

    void titlesStayInsideTheFolder()
    {
        QFETCH(QString, title);
        QFETCH(QString, saved);
        QTemporaryDir base;
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("in/跟打进度")));
        const QString folder = base.filePath(QStringLiteral("in/跟打进度"));
        // A nested folder, so that anything written next to it or above it would show in the
        // checks below.
        Rig rig(folder);
        const QString text = article(50);
        // 50 characters with size 100 make a whole-article publication, so the save holds the
        // entire text.
        rig.publish(text, 100, title);
        rig.cycle.saveSlot();

        // Hidden files are listed too, so a dot file or leftover temporary file would be caught.
        const QStringList inFolder = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        if (saved.isEmpty()) {
            QVERIFY(inFolder.isEmpty());
            QCOMPARE(rig.window.infoBoxes, QStringList{QStringLiteral("保存失败！")});
            QCOMPARE(settings().Zdname, QString());
        } else {
            QCOMPARE(inFolder, QStringList{saved + QStringLiteral(".txt")});
            QCOMPARE(readLocal(QDir(folder).filePath(saved + QStringLiteral(".txt"))), text);
            QCOMPARE(settings().Zdname, saved);
        }
        // Nothing next to the folder or above it.
        QCOMPARE(QDir(base.filePath(QStringLiteral("in"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("跟打进度")});
        QCOMPARE(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("in")});
    }

    void failedWriteIsReported()
    {
        // A folder in place of the file: the save cannot be committed.
        QVERIFY(QDir().mkpath(QStringLiteral("跟打进度/长文.txt")));
        Rig rig;
        rig.publish(article(250), 100, QStringLiteral("长文"));
        rig.cycle.saveSlot();
        QCOMPARE(rig.window.infoBoxes, QStringList{QStringLiteral("保存失败！")});
        QCOMPARE(settings().Zdname, QString());
    }

    void automaticChange_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("otherwise");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("segment");
        // The threshold is 200 on 速度. 200 meets it: reset, install, share, then segment 2. 180
        // misses it, and Zdhd5 decides: 乱序 shuffles, 重打 resets, 不处理 does nothing. One wrong
        // character blocks any change, even at 250.
        QTest::newRow("met") << 200.0 << 0 << "乱序" << QStringList{"reset", "install", "share"} << 2;
        QTest::newRow("missed, 乱序") << 180.0 << 0 << "乱序" << QStringList{"shuffle"} << 1;
        QTest::newRow("missed, 重打") << 180.0 << 0 << "重打" << QStringList{"reset"} << 1;
        QTest::newRow("missed, 不处理") << 180.0 << 0 << "不处理" << QStringList{} << 1;
        QTest::newRow("wrong characters") << 250.0 << 1 << "乱序" << QStringList{} << 1;
    }

    void automaticChange()
    {
        QFETCH(double, speed);
        QFETCH(int, wrong);
        QFETCH(QString, otherwise);
        QFETCH(QStringList, log);
        QFETCH(int, segment);
        settings().Zdhd = true;
        settings().Zdhd2 = QStringLiteral("速度");
        settings().Zdhd4 = 200.0;
        settings().Zdhd5 = otherwise;
        Rig rig;
        const QString text = article(250);
        rig.publish(text, 100);
        rig.window.log.clear();
        SessionFigures figures = figuresWithSpeed(speed);
        figures.wrongCount = wrong;
        rig.cycle.applyAutoSegmentChange(figures);
        QCOMPARE(rig.window.log, log);
        QCOMPARE(rig.cycle.segmentNumber(), segment);
    }

    void missedThresholdShufflesTheSameText()
    {
        settings().Zdhd = true;
        settings().Zdhd2 = QStringLiteral("速度");
        Rig rig;
        const QString text = article(250);
        rig.publish(text, 100);
        rig.cycle.applyAutoSegmentChange(figuresWithSpeed(180));
        QString segment = text.left(100);
        std::reverse(segment.begin(), segment.end());
        // The expected order is what the seeded FakeRandom gives, here the first segment reversed.
        // A shuffle is not shared, so shared keeps its one entry.
        QCOMPARE(rig.window.currentText, segment);
        QCOMPARE(rig.window.shared.size(), 1);
    }

    void automaticChangeNeedsItsSwitchAndAPartOfTheArticle()
    {
        settings().Zdhd2 = QStringLiteral("速度");
        Rig rig;
        rig.publish(article(250), 100);
        rig.window.log.clear();
        rig.cycle.applyAutoSegmentChange(figuresWithSpeed(100));
        // Without Zdhd a missed threshold does nothing.
        QVERIFY(rig.window.log.isEmpty());

        settings().Zdhd = true;
        rig.publish(article(250), 1000);
        rig.window.log.clear();
        rig.cycle.applyAutoSegmentChange(figuresWithSpeed(100));
        // With Zdhd on but the whole article published (1000 > 250), a miss does nothing either.
        QVERIFY(rig.window.log.isEmpty());
    }

    void missedThresholdAlsoAppliesOutsideAPublication()
    {
        settings().Zdhd = true;
        settings().Zdhd2 = QStringLiteral("速度");
        Rig rig;
        rig.cycle.applyAutoSegmentChange(figuresWithSpeed(180));
        // Before any publication a missed threshold still shuffles, while a met one, 300 here,
        // does nothing.
        QCOMPARE(rig.window.log, QStringList{QStringLiteral("shuffle")});
        rig.window.log.clear();
        rig.cycle.applyAutoSegmentChange(figuresWithSpeed(300));
        QVERIFY(rig.window.log.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_PublishingCycle)
#include "tst_publishingcycle.moc"
