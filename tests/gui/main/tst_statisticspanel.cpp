// 功能 › 成绩统计 in the main window: the entry opens the statistics window on the user's history,
// and a session finished while it is open appears in it.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/history/historyrecorder.h"
#include "core/history/practicehistory.h"
#include "core/session/typingsession.h"
#include "fakes/sessionrecords.h"
#include "fakes/sessionrig.h"
#include "gui/history/statisticswindow.h"
#include "gui/main/frmmain.h"
#include "gui/main/menubuilder.h"
#include "gui/main/statisticspanel.h"
#include "panelrig.h"
#include "platform/platform.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <qcustomplot.h>

namespace
{

// Five characters, typed one commit each in the second test.
const QString kPoem = QStringLiteral("春眠不觉晓");

SessionRecord session(const QDateTime &at, double speed, int characters, const QString &title)
{
    // Passes characters * 60 / speed as the sixth argument: 50 characters at 100 give 30, and 200
    // at 110 give about 109.1.
    return madeUpSession(at, speed, 5, 2.5, characters, characters * 60.0 / speed, title);
}

} // namespace

class TestStatisticsPanel : public QObject
{
    Q_OBJECT

    QTemporaryDir workDir;

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        QDir::setCurrent(workDir.path());
        // The user's history as an earlier run left it.
        QVERIFY(QDir().mkpath(QStringLiteral("CONFIG")));
        PracticeHistory history;
        QVERIFY(history.open(workDir.filePath(QStringLiteral("CONFIG/history.sqlite"))));
        const QDateTime day(QDate(2026, 3, 1), QTime(20, 0));
        // Two sessions on one day and one two days later: three session points, two days, the
        // later day first.
        QVector<SessionRecord> list = {session(day, 100, 50, QStringLiteral("一")),
                                       session(day.addSecs(600), 110, 200, QStringLiteral("二")),
                                       session(day.addDays(2), 120, 200, QStringLiteral("三"))};
        for (SessionRecord &s : list)
            QVERIFY(history.record(s));
    }

    void init() { settings() = Settings(); }

    void theFunctionMenuOpensTheHistoryAndANewRecordJoinsIt()
    {
        std::unique_ptr<Platform> platform = Platform::createNull();
        QSettings store(workDir.filePath(QStringLiteral("records.ini")), QSettings::IniFormat);
        TypingRecords records(store);
        frmMain main(*platform, records);
        main.show();

        const QList<QAction *> entries = main.menus()->actions(QStringLiteral("statisticsSlot"));
        QCOMPARE(entries.size(), 1);
        QAction *entry = entries.at(0);
        // The entry is found by its command name; its caption and its parent menu's title must
        // match what the user sees.
        QCOMPARE(entry->text(), QStringLiteral("成绩统计"));
        QVERIFY(entry->isEnabled());
        const auto *menu = qobject_cast<QMenu *>(entry->parent());
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("功能"));
        entry->trigger();

        auto *panel = main.findChild<StatisticsPanel *>();
        QVERIFY(panel);
        QPointer<StatisticsWindow> window = panel->openWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->sessionPlot()->graph(0)->dataCount(), 3);
        QCOMPARE(window->dayPlot()->graph(0)->dataCount(), 2);
        QCOMPARE(window->daysTable()->rowCount(), 2);
        QCOMPARE(window->daysTable()->item(0, 0)->text(), QStringLiteral("2026-03-03"));
        QCOMPARE(window->bestsTable()->item(1, 1)->text(), QStringLiteral("2"));

        // Choosing the entry again brings the same window forward.
        entry->trigger();
        QCOMPARE(panel->openWindow(), window.data());

        // A session stored while the window is open appears at once. (Typing one to its end on the
        // fakes, the recorder included, is the next test; here the main window's own recorder speaks.)
        SessionRecord today = session(QDateTime::currentDateTime(), 130, 60, QStringLiteral("春晓"));
        {
            // The writer lives only in this block, so it is gone before the signal is emitted.
            PracticeHistory writer;
            QVERIFY(writer.open(workDir.filePath(QStringLiteral("CONFIG/history.sqlite"))));
            QVERIFY(writer.record(today));
        }
        // The signal alone refreshes the open window: a fourth point, a third day, and today's
        // date in the first row.
        emit main.historyRecorder()->recorded(today);
        QCOMPARE(window->sessionPlot()->graph(0)->dataCount(), 4);
        QCOMPARE(window->daysTable()->rowCount(), 3);
        QCOMPARE(window->daysTable()->item(0, 0)->text(),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(window->bestsTable()->item(0, 1)->text(), QStringLiteral("2")); // 一 and 春晓

        window->close();
        // Closing deletes the window, which the QPointer shows by turning null; the panel then has
        // no window to return.
        QTRY_VERIFY(window.isNull());
        QVERIFY(!panel->openWindow());
    }

    void aSessionFinishedWhileTheWindowIsOpenAppearsInIt()
    {
        PanelRig rig;
        QTemporaryDir dir;
        PracticeHistory history;
        QVERIFY(history.open(dir.filePath(QStringLiteral("h.sqlite"))));
        HistoryRecorder recorder(*rig.session.session, history,
                                 [] { return QDateTime(QDate(2026, 3, 7), QTime(9, 0)); });
        StatisticsPanel panel(*rig.context, history, recorder);
        panel.registerCommands(rig.context->commands);
        rig.run(QStringLiteral("statisticsSlot"));
        StatisticsWindow *window = panel.openWindow();
        QVERIFY(window);
        // The history here starts empty.
        QCOMPARE(window->daysTable()->rowCount(), 0);

        // Loads the poem, commits its first character, advances the clock, then gives keys and a
        // commit for each remaining character; the final tick lets the session finish, and the
        // recorder stores it.
        rig.session.session->loadText(7, QStringLiteral("春晓"), kPoem);
        rig.session.commit(kPoem.left(1));
        rig.session.clock.advance(5000);
        for (int i = 1; i < kPoem.size(); ++i) {
            rig.session.keys({65, 32});
            rig.session.commit(kPoem.mid(i, 1));
        }
        rig.session.clock.tick();
        QVERIFY(rig.session.session->isFinished());
        // Stored by the recorder and shown at once in the open window: one day, one point.
        QCOMPARE(window->daysTable()->rowCount(), 1);
        QCOMPARE(window->daysTable()->item(0, 0)->text(), QStringLiteral("2026-03-07"));
        QCOMPARE(window->sessionPlot()->graph(0)->dataCount(), 1);
        window->close();
    }
};

QTEST_MAIN(TestStatisticsPanel)
#include "tst_statisticspanel.moc"
