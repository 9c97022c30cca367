// The main window's code table services: loading, the code hint, re-marking, the automatic code length.
#include "core/app/settings.h"
#include "core/codetable/codetablecache.h"
#include "core/codetable/codetableservice.h"
#include "core/codetable/scheduler.h"

#include "fakes/fakewaiter.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

/// Keeps the tasks until the test runs them.
class ManualScheduler : public Scheduler
{
public:
    // Records the delay and keeps the task without running it, so a test decides when scheduled
    // work happens and can check the delay asked for.
    void singleShot(int ms, std::function<void()> task) override
    {
        delays.append(ms);
        tasks.append(std::move(task));
    }
    // Runs the tasks pending at the call. The list is copied and cleared first, so a task that
    // schedules another adds it for the next runAll instead of changing the list being walked.
    void runAll()
    {
        const auto pending = tasks;
        tasks.clear();
        for (const auto &task : pending)
            task();
    }
    QVector<int> delays;
    QVector<std::function<void()>> tasks;
};

} // namespace

class TestCodeTableService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hintShowsNextCharacterAndCode();
    void hintSilentCases_data();
    void hintSilentCases();
    void hintAtEndShowsPendingPhraseHintOnce();
    void reloadFollowsSettingAndKeepsMapOnFailure();
    void settingNamesOnlyAFileOfTheFolder();
    void textLoadMarksAndSchedulesCodeLength();
    void codeLengthOnlyWithZdcm();
    void codeLengthSkipsFreeMode();
    void colourChoiceSavesAndMarksAgain();

private:
    void writeTable(const QString &name, const QString &text);

    std::unique_ptr<QTemporaryDir> dir_;
    Settings settings_;
    CodeTableCache cache_;
    ManualScheduler scheduler_;
    QStringList waits_;
    std::unique_ptr<FakeWaiter> waiter_;
    // The service is given settings_, cache_, scheduler_ and the waiter; the tests change
    // settings_ after it is built and expect it to follow.
    std::unique_ptr<CodeTableService> service_;
    // Returned by the view source on each call, so a test sets it before the call it checks.
    CodeTableService::View view_;
    // Counts calls to the saver.
    int saves_ = 0;
};

void TestCodeTableService::writeTable(const QString &name, const QString &text)
{
    QFile file(dir_->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed when QFile goes out of scope at return, before anything reads it.
    file.write(text.toUtf8());
}

void TestCodeTableService::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    // These members are reset in place because the service is handed them; cache_ is kept across
    // tests, but each test writes into a new folder, so paths never repeat.
    settings_ = Settings();
    settings_.BianMa2 = true;
    settings_.Czbj = true;
    scheduler_ = ManualScheduler();
    waits_.clear();
    waiter_ = std::make_unique<FakeWaiter>(&waits_);
    saves_ = 0;
    // 的 has two codes, and the first, r, is the one the tests expect.
    writeTable(QStringLiteral("86.txt"), QStringLiteral("的\tr\n的\trqyy\n人\tw\n工\ta\n工人\twww\n"));
    service_ = std::make_unique<CodeTableService>(settings_, cache_, scheduler_, *waiter_);
    service_->setFolder(dir_->path());
    // The saver counts each call and reports success.
    service_->setSaver([this] { return ++saves_ > 0; });
    view_ = CodeTableService::View();
    service_->setViewSource([this] { return view_; });
    // Every test starts with the table already loaded.
    service_->loadCodeTable();
}

void TestCodeTableService::cleanup()
{
    // The service goes first, so init never replaces the settings, scheduler or waiter while a
    // service made with them still exists.
    service_.reset();
}

void TestCodeTableService::hintShowsNextCharacterAndCode()
{
    QSignalSpy hints(service_.get(), &CodeTableService::codeHintChanged);
    // Typed 人 of 人的 leaves 的 next, shown with its first code r; 好 has no line, so the second hint
    // is only the prefix.
    view_.displayed = QStringLiteral("人的");
    view_.typed = QStringLiteral("人");
    service_->showCodeHint();
    QCOMPARE(hints.size(), 1);
    QCOMPARE(hints.at(0).at(0).toString(),
             QStringLiteral("编码提示: 的 <font color='#FF3030';><b>r</b></font>"));
    view_.displayed = QStringLiteral("好");
    view_.typed.clear();
    service_->showCodeHint();
    QCOMPARE(hints.at(1).at(0).toString(), QStringLiteral("编码提示: "));
}

// Each row turns off one condition the hint needs; in all of them showCodeHint emits nothing at
// all, not even the bare prefix.
void TestCodeTableService::hintSilentCases_data()
{
    QTest::addColumn<bool>("hintOn");
    QTest::addColumn<bool>("freeMode");
    QTest::addColumn<bool>("tournament");
    QTest::addColumn<QString>("displayed");
    QTest::newRow("hint off") << false << false << false << QStringLiteral("的");
    QTest::newRow("free mode") << true << true << false << QStringLiteral("的");
    QTest::newRow("tournament") << true << false << true << QStringLiteral("的");
    QTest::newRow("empty reference") << true << false << false << QString();
}

void TestCodeTableService::hintSilentCases()
{
    QFETCH(bool, hintOn);
    QFETCH(bool, freeMode);
    QFETCH(bool, tournament);
    QFETCH(QString, displayed);
    settings_.BianMa2 = hintOn;
    view_.freeMode = freeMode;
    view_.tournament = tournament;
    view_.displayed = displayed;
    QSignalSpy hints(service_.get(), &CodeTableService::codeHintChanged);
    service_->showCodeHint();
    QCOMPARE(hints.size(), 0);
}

void TestCodeTableService::hintAtEndShowsPendingPhraseHintOnce()
{
    view_.displayed = view_.whole = QStringLiteral("工人");
    service_->taggedPhrase();
    QVERIFY(!service_->phraseHint().isEmpty());
    view_.typed = QStringLiteral("工人");
    QSignalSpy hints(service_.get(), &CodeTableService::codeHintChanged);
    service_->showCodeHint();
    // With everything typed, the first call shows the pending phrase hint and the second the bare
    // prefix, so the pending hint is used once.
    service_->showCodeHint();
    QCOMPARE(hints.size(), 2);
    QCOMPARE(hints.at(0).at(0).toString(),
             QStringLiteral("编码提示: &nbsp;&nbsp;工人 <font color='#FF3030';><b>www</b></font>"));
    QCOMPARE(hints.at(1).at(0).toString(), QStringLiteral("编码提示: "));
}

void TestCodeTableService::reloadFollowsSettingAndKeepsMapOnFailure()
{
    // A second table where 的 maps to x; loading it after changing BianMa replaces the code map.
    writeTable(QStringLiteral("98.txt"), QStringLiteral("的\tx\n"));
    settings_.BianMa = QStringLiteral("98.txt");
    service_->loadCodeTable();
    view_.displayed = view_.whole = QStringLiteral("的的");
    QSignalSpy hints(service_.get(), &CodeTableService::codeHintChanged);
    service_->showCodeHint();
    QVERIFY(hints.last().at(0).toString().contains(QStringLiteral("<b>x</b>")));

    settings_.BianMa = QStringLiteral("missing.txt");
    // A missing file leaves the code map of 98.txt in place, so the hint still shows x.
    service_->loadCodeTable();
    service_->showCodeHint();
    QVERIFY(hints.last().at(0).toString().contains(QStringLiteral("<b>x</b>")));
    // The unopened file yields no lines to the other passes.
    QSignalSpy captions(service_.get(), &CodeTableService::codeLengthCaptionChanged);
    service_->on_theoreticalCodeLengthBtn_clicked();
    QCOMPARE(captions.last().at(0).toString(), QStringLiteral("理论码长:"));
}

void TestCodeTableService::settingNamesOnlyAFileOfTheFolder()
{
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("编码文件")));
    service_->setFolder(dir_->filePath(QStringLiteral("编码文件")));
    settings_.BianMa = QStringLiteral("../86.txt");
    service_->loadCodeTable();
    // The named file lies outside the folder, so no pass table is loaded, while the map table from
    // init stays.
    QVERIFY(!service_->passTable());
    QVERIFY(service_->mapTable());
}

void TestCodeTableService::textLoadMarksAndSchedulesCodeLength()
{
    // Zdcm turns on the automatic code length.
    settings_.Zdcm = true;
    view_.displayed = view_.whole = QStringLiteral("工人和工人");
    QSignalSpy rich(service_.get(), &CodeTableService::referenceRichText);
    QSignalSpy hints(service_.get(), &CodeTableService::codeHintChanged);
    QSignalSpy captions(service_.get(), &CodeTableService::codeLengthCaptionChanged);
    service_->textInstalled();
    QCOMPARE(rich.size(), 1);
    // The two occurrences of 工人 get different colours, in order, and 和 is left plain.
    QCOMPARE(rich.at(0).at(0).toString(), QStringLiteral("<font color='#0000ff'>工人</font>和<font "
                                                         "color='#FFC125'>工人</font>"));
    QCOMPARE(hints.size(), 1);
    QCOMPARE(service_->segmentedText(), QStringLiteral(" 工人 和 工人 "));
    // textInstalled only schedules the code length, with kAutoLengthDelayMs; no caption appears
    // until the task runs.
    QCOMPARE(scheduler_.delays, QVector<int>{CodeTableService::kAutoLengthDelayMs});
    QCOMPARE(captions.size(), 0);
    scheduler_.runAll();
    QCOMPARE(captions.size(), 1);
    // 工 a and 人 w come first: 工人和工人 -> aw和aw.
    QCOMPARE(captions.at(0).at(0).toString(), QStringLiteral("理论码长:1.00"));
}

void TestCodeTableService::codeLengthOnlyWithZdcm()
{
    view_.whole = QStringLiteral("工人");
    QSignalSpy captions(service_.get(), &CodeTableService::codeLengthCaptionChanged);
    // autotd emits nothing while Zdcm is off and one caption once it is on.
    service_->autotd();
    QCOMPARE(captions.size(), 0);
    settings_.Zdcm = true;
    service_->autotd();
    QCOMPARE(captions.size(), 1);
}

void TestCodeTableService::codeLengthSkipsFreeMode()
{
    view_.whole = QStringLiteral("工人");
    view_.freeMode = true;
    QSignalSpy captions(service_.get(), &CodeTableService::codeLengthCaptionChanged);
    QSignalSpy enabled(service_.get(), &CodeTableService::codeLengthButtonEnabled);
    // In free mode mcSlot emits no caption but still disables and re-enables the button, and one
    // wait of 100 is recorded.
    service_->mcSlot();
    QCOMPARE(captions.size(), 0);
    QCOMPARE(enabled.size(), 2);
    QCOMPARE(enabled.at(0).at(0).toBool(), false);
    QCOMPARE(enabled.at(1).at(0).toBool(), true);
    QCOMPARE(waits_, QStringList{QStringLiteral("wait 100")});
}

void TestCodeTableService::colourChoiceSavesAndMarksAgain()
{
    view_.displayed = view_.whole = QStringLiteral("工人");
    QSignalSpy rich(service_.get(), &CodeTableService::referenceRichText);
    QSignalSpy repaints(service_.get(), &CodeTableService::repaintRequested);
    // Setting colour one stores it in Bjone, saves once, marks the reference again in the new
    // colour and requests one repaint; colourPhrases then uses it too.
    service_->setPhraseColourOne(QStringLiteral("#00ff00"));
    QCOMPARE(settings_.Bjone, QStringLiteral("#00ff00"));
    QCOMPARE(saves_, 1);
    QCOMPARE(rich.last().at(0).toString(), QStringLiteral("<font color='#00ff00'>工人</font>"));
    QCOMPARE(repaints.size(), 1);
    QCOMPARE(service_->colourPhrases(QStringLiteral("工人")),
             QStringLiteral("<font color='#00ff00'>工人</font>"));

    // In free mode colour two is still stored and saved, but nothing is repainted.
    view_.freeMode = true;
    service_->setPhraseColourTwo(QStringLiteral("#123456"));
    QCOMPARE(saves_, 2);
    QCOMPARE(repaints.size(), 1);
}

QTEST_GUILESS_MAIN(TestCodeTableService)
#include "tst_codetableservice.moc"
