// The weak-item schedule fed by real sessions over simulated days: a fake clock, the session on fakes,
// the history in a temporary database.
#include "core/history/drillstore.h"
#include "core/history/drilltext.h"
#include "core/history/drilltrainer.h"
#include "core/history/historyrecorder.h"
#include "core/history/practicehistory.h"
#include "fakes/sessionrig.h"

#include <QTemporaryDir>
#include <QtTest>

namespace
{
const QString kPoem = QStringLiteral("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少");
constexpr qint64 kDayMs = 24 * 3600 * 1000;

/// A session, the history and the trainer wired as the main window wires them.
struct TrainerRig {
    TrainerRig()
    {
        history.open(dir.filePath(QStringLiteral("history.sqlite")));
        session.start();
        recorder = std::make_unique<HistoryRecorder>(*session.session, history,
                                                     [this] { return session.clock.now(); });
        trainer = std::make_unique<DrillTrainer>(*session.session, *recorder, history, session.clock);
    }

    /// Types `typed` over `text` one commit per piece, `ms` apart; `slow` pieces (by index) take
    /// `slowMs` instead. Returns whether the history stored the session.
    bool type(const QString &text, const QStringList &pieces, qint64 ms = 300, QSet<int> slow = {},
              qint64 slowMs = 2000)
    {
        QSignalSpy recorded(recorder.get(), &HistoryRecorder::recorded);
        session.session->loadText(1, DrillText::title, text);
        for (int i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                session.clock.advance(slow.contains(i) ? slowMs : ms);
            session.commit(pieces.at(i));
        }
        if (session.session->mode() == TypingSession::Free) {
            session.session->pauseSlot();
            session.session->pauseSlot();
        }
        session.clock.tick();
        return recorded.count() == 1;
    }
    bool typeEach(const QString &text, const QString &typed, QSet<int> slow = {})
    {
        QStringList pieces;
        for (const QChar c : typed)
            pieces << QString(c);
        return type(text, pieces, 300, slow);
    }
    /// Today's drill typed right and fast.
    bool drill()
    {
        const QString text = DrillText::build(trainer->dueToday(), session.random);
        return typeEach(text, text);
    }
    void nextDays(int days) { session.clock.advance(days * kDayMs); }
    QDate today() const { return session.clock.now().date(); }

    QTemporaryDir dir;
    PracticeHistory history;
    SessionRig session;
    std::unique_ptr<HistoryRecorder> recorder;
    std::unique_ptr<DrillTrainer> trainer;
};

QStringList texts(const QVector<DrillItem> &items)
{
    QStringList list;
    for (const DrillItem &i : items)
        list << i.text;
    list.sort();
    return list;
}
} // namespace

class TestDrillTrainer : public QObject
{
    Q_OBJECT

private slots:
    void wrongAndSlowCharactersEnterBoxOne_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("scheduled");
        QTest::newRow("type-along") << int(TypingSession::TypeAlong) << QStringList{"啼", "眠"};
        QTest::newRow("blind") << int(TypingSession::Blind) << QStringList{"啼", "眠"};
        QTest::newRow("free teaches nothing") << int(TypingSession::Free) << QStringList();
    }
    void wrongAndSlowCharactersEnterBoxOne()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, scheduled);
        TrainerRig rig;
        if (mode == TypingSession::Blind)
            rig.session.session->mdSlot();
        if (mode == TypingSession::Free)
            rig.session.session->zySlot();
        QSignalSpy changed(rig.trainer.get(), &DrillTrainer::scheduleChanged);
        // 眠 typed as 棉; 啼 (index 8) after 2 s where the rest take 0.3 s.
        QVERIFY(rig.typeEach(kPoem, QStringLiteral("春棉不觉晓处处闻啼鸟夜来风雨声花落知多少"), {8}));
        QCOMPARE(texts(rig.trainer->schedule().items()), scheduled);
        QCOMPARE(changed.count(), scheduled.isEmpty() ? 0 : 1);
        for (const DrillItem &item : rig.trainer->schedule().items()) {
            QCOMPARE(item.box, 1);
            QCOMPARE(item.due, rig.today());
        }
        // What the trainer keeps is stored in the history's database.
        QCOMPARE(texts(DrillStore(rig.history).load()), scheduled);
    }

    void aWordCommittedSlowlyIsAWordItem()
    {
        TrainerRig rig;
        QStringList pieces;
        for (const QChar c : QStringLiteral("春眠不觉晓处处闻"))
            pieces << QString(c);
        pieces << QStringLiteral("啼鸟"); // one commit, 1.5 s a character
        for (const QChar c : QStringLiteral("夜来风雨声花落知多少"))
            pieces << QString(c);
        QVERIFY(rig.type(kPoem, pieces, 300, {8}, 3000));
        QCOMPARE(texts(rig.trainer->schedule().items()), QStringList{"啼鸟"});
    }

    void theScheduleOverSimulatedDays()
    {
        TrainerRig rig;
        const QDate day0 = rig.today();
        QVERIFY(rig.typeEach(kPoem, QStringLiteral("春棉不觉晓处处闻啼鸟夜来风雨声花落知多少"), {8}));
        QCOMPARE(rig.trainer->dueToday().size(), 2);

        // The same day, typed right: no move up yet.
        QVERIFY(rig.drill());
        QCOMPARE(rig.trainer->schedule().item(QStringLiteral("眠")).box, 1);

        const QVector<QPair<int, int>> steps = {{1, 2}, {3, 3}};
        for (const auto &step : steps) {
            rig.session.clock.setNow(QDateTime(day0.addDays(step.first), QTime(20, 0)));
            QCOMPARE(rig.trainer->dueToday().size(), 2);
            QVERIFY(rig.drill());
            QVERIFY(rig.trainer->dueToday().isEmpty());
            for (const DrillItem &item : rig.trainer->schedule().items())
                QCOMPARE(item.box, step.second);
        }
        // Day 5: nothing due, and the poem typed right changes nothing.
        rig.session.clock.setNow(QDateTime(day0.addDays(5), QTime(20, 0)));
        QVERIFY(rig.trainer->dueToday().isEmpty());
        QCOMPARE(rig.trainer->schedule().nextDue(), day0.addDays(7));
        QVERIFY(rig.typeEach(kPoem, kPoem));
        QCOMPARE(rig.trainer->schedule().item(QStringLiteral("啼")).box, 3);

        // Day 7, 眠 typed wrong again: it starts over while 啼 leaves the schedule.
        rig.session.clock.setNow(QDateTime(day0.addDays(7), QTime(20, 0)));
        QVERIFY(rig.typeEach(QStringLiteral("眠啼眠啼眠啼"), QStringLiteral("眠啼棉啼眠啼")));
        QCOMPARE(texts(rig.trainer->schedule().items()), QStringList{"眠"});
        const DrillItem mian = rig.trainer->schedule().item(QStringLiteral("眠"));
        QCOMPARE(mian.box, 1);
        QCOMPARE(mian.streak, 0);
        QCOMPARE(mian.misses, 2);

        // A trainer started later reads the same schedule back.
        DrillTrainer again(*rig.session.session, *rig.recorder, rig.history, rig.session.clock);
        QCOMPARE(again.schedule().items(), rig.trainer->schedule().items());
    }

    void aClosedHistoryGivesAnEmptySchedule()
    {
        SessionRig session;
        session.start();
        PracticeHistory closed;
        HistoryRecorder recorder(*session.session, closed, [&] { return session.clock.now(); });
        DrillTrainer trainer(*session.session, recorder, closed, session.clock);
        QVERIFY(trainer.schedule().isEmpty());
        QVERIFY(DrillStore(closed).load().isEmpty());
        QVERIFY(!DrillStore(closed).save({}));
    }
};

QTEST_GUILESS_MAIN(TestDrillTrainer)
#include "tst_drilltrainer.moc"
