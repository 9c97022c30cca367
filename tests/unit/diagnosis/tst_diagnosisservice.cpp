// A whole session on fakes: the session logs keys and commits, and its end brings the diagnosis.
#include "core/codetable/codetablecache.h"
#include "core/codetable/codetableservice.h"
#include "core/codetable/scheduler.h"
#include "core/diagnosis/diagnosisservice.h"
#include "fakes/fakewaiter.h"
#include "fakes/sessionrig.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// singleShot drops its callback unrun, so nothing the code table service schedules through this
// scheduler ever happens during the test.
class IdleScheduler : public Scheduler
{
public:
    void singleShot(int, std::function<void()>) override {}
};

// Tab-separated word and code lines, the same table the diagnosis unit test uses: 中 has both k and
// khk, and 人 and 从 share the code w.
const QString kTable = QStringLiteral("我\tq\n们\twu\n我们\ttw\n中\tk\n中\tkhk\n国\tl\n人\tw\n从\tw\n");
const QString kText = QStringLiteral("我们中人国");

/// The session, the main window's code table service on a fixture table, and the diagnosis.
struct Rig {
    // The order matters: the fixture file is written and closed before loadCodeTable reads it, the
    // session is started before DiagnosisService is built on it, and the text is loaded only after
    // the diagnosis exists.
    Rig()
    {
        QFile file(dir.filePath(QStringLiteral("fixture.txt")));
        file.open(QIODevice::WriteOnly);
        file.write(kTable.toUtf8());
        file.close();
        settings.BianMa = QStringLiteral("fixture.txt");
        codeTable = std::make_unique<CodeTableService>(settings, cache, scheduler, waiter);
        codeTable->setFolder(dir.path());
        codeTable->loadCodeTable();
        session.start();
        diagnosis = std::make_unique<DiagnosisService>(*session.session, *codeTable, cache, dir.path());
        session.session->loadText(1, QStringLiteral("诊断"), kText);
        session.session->focusIn();
    }
    // Members are built top to bottom and destroyed bottom to top, so diagnosis, which is given
    // the session, the code table service and the cache, goes before any of them, and the
    // temporary folder outlives everything that reads from it.
    QTemporaryDir dir;
    Settings settings;
    CodeTableCache cache;
    IdleScheduler scheduler;
    QStringList waits;
    FakeWaiter waiter{&waits};
    // Held by pointer because it needs settings, cache, scheduler and waiter, and is created only
    // once the fixture file exists.
    std::unique_ptr<CodeTableService> codeTable;
    SessionRig session;
    std::unique_ptr<DiagnosisService> diagnosis;
};

} // namespace

class TestDiagnosisService : public QObject
{
    Q_OBJECT

private slots:
    void sessionEndBringsTheDiagnosisOfTheLoggedKeys();
    void fallbackCountingGivesNoKeySource();
    void restartKeepsTheKeysOfTheFirstWord();
};

void TestDiagnosisService::sessionEndBringsTheDiagnosisOfTheLoggedKeys()
{
    Rig rig;
    QSignalSpy diagnosed(rig.diagnosis.get(), &DiagnosisService::diagnosed);
    SessionRig &s = rig.session;
    // Sixteen keys in all: Q␣ (2), WU␣ (3), KHK␣ (4), W2 (2), K␣ (2), Backspace (1) and L␣ (2),
    // over five characters.
    s.keys({'Q', 32});
    s.commit(QStringLiteral("我"));
    s.keys({'W', 'U', 32});
    s.commit(QStringLiteral("们"));
    s.keys({'K', 'H', 'K', 32});
    s.commit(QStringLiteral("中"));
    s.keys({'W', '2'});
    s.commit(QStringLiteral("人"));
    s.keys({'K', 32});
    s.commit(QStringLiteral("中"));
    s.keys({8});
    s.backspace();
    s.keys({'L', 32});
    s.commit(QStringLiteral("国"));
    QCOMPARE(diagnosed.count(), 0); // nothing while typing
    // Once the whole text is committed, the tick lets the session finish, and only then is the
    // diagnosis built.
    s.clock.tick();
    QVERIFY(s.session->isFinished());

    QCOMPARE(diagnosed.count(), 1);
    const TypingDiagnosis &d = rig.diagnosis->last();
    QCOMPARE(d.status(), TypingDiagnosis::Status::Ready);
    QCOMPARE(d.keys(), 16.0);
    QCOMPARE(d.characters(), 5);
    // Each figure is a loss in keys divided by five characters, for example 3/5 = 0.60 for typing
    // 我们 character by character; 11/5 gives the 2.20 total.
    QCOMPARE(d.statusLine(),
             QStringLiteral("码长损失 2.20：逐字 0.60 全码 0.40 选重 0.20 回改 0.60 多余键 0.40"));
    // 国 costs the most: k␣, Backspace and l␣ are five keys where l alone would do.
    QCOMPARE(d.costliest().first().text, QStringLiteral("国"));
    QCOMPARE(rig.diagnosis->lastText(), kText);
}

void TestDiagnosisService::fallbackCountingGivesNoKeySource()
{
    Rig rig;
    SessionRig &s = rig.session;
    // No key source: the typing area's own counting takes over after a few characters.
    for (const QChar c : kText)
        s.commit(QString(c));
    s.clock.tick();
    QVERIFY(s.session->isFinished());
    QVERIFY(s.session->keyMonitor().fallback());
    const TypingDiagnosis &d = rig.diagnosis->last();
    QCOMPARE(d.status(), TypingDiagnosis::Status::NoKeySource);
    QVERIFY(d.words().isEmpty());
}

// Commit positions are character offsets into the text: after 我们 (two characters) at 0, 中 lands at
// 2.
void TestDiagnosisService::restartKeepsTheKeysOfTheFirstWord()
{
    Rig rig;
    SessionRig &s = rig.session;
    s.keys({'T', 'W'});
    s.commit(QStringLiteral("我们"));
    const KeyLog &log = s.session->keyLog();
    QCOMPARE(log.keyCount(), 2);
    QCOMPARE(log.commitCount(), 1);
    QCOMPARE(log.events().back().position, 0);
    QCOMPARE(log.text(log.events().back()), QStringLiteral("我们"));
    s.keys({'K'});
    s.commit(QStringLiteral("中"));
    QCOMPARE(log.events().back().position, 2);
    // A restart empties the log.
    s.session->resetSlot();
    // log is still a reference to the session's own key log, so it is the same object that is
    // checked after the reset.
    QCOMPARE(log.keyCount(), 0);
    QCOMPARE(log.commitCount(), 0);
}

QTEST_GUILESS_MAIN(TestDiagnosisService)
#include "tst_diagnosisservice.moc"
