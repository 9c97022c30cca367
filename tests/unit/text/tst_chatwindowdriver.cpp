/*
 * Tests ChatWindowDriver, which activates the chosen chat window and drives it by keys or the
 * mouse to copy text out of it or paste results into it. FakeWindowBridge records each window
 * action as a text line and FakeWaiter writes each wait into the same log, so one list shows the
 * order of restores, activations, waits, keys and clicks. Desk builds the shared desktop and
 * clears the log, and the expected logs are assembled from the key-chord lists below. init resets
 * the global settings; tests change them before building Desk.
 */
#include "core/app/settingsstore.h"
#include "core/text/chatgroups.h"
#include "core/text/chatwindowdriver.h"
#include "fakes/fakewaiter.h"
#include "fakes/fakewindowbridge.h"

#include <QtTest>

namespace
{
const QString ownTitle = QStringLiteral("墨竹跟打器v1.68 ");

// A desktop with the own window (1) and the chat window "甲群" (2), the group chosen.
struct Desk {
    // Members initialise in declaration order: the bridge exists before the waiter takes its log
    // and the driver takes references, and own and chat are added last, getting handles 1 and 2.
    FakeWindowBridge bridge;
    FakeWaiter waiter{&bridge.log()};
    ChatGroups groups{bridge, ownTitle};
    ChatWindowDriver driver{bridge, groups, waiter};
    WindowHandle own = bridge.addWindow(ownTitle);
    WindowHandle chat = bridge.addWindow(QStringLiteral("甲群"));

    Desk()
    {
        groups.setGroupName(QStringLiteral("甲群"));
        groups.getHwnd(false);
        // Clearing the log after choosing the group leaves only the driver's own actions for the
        // expected lists.
        bridge.log().clear();
    }
};

// Each chord presses the modifier, then the letter, and releases them in reverse order.
const QStringList ctrlA{"key 17 down", "key 65 down", "key 65 up", "key 17 up"};
const QStringList ctrlC{"key 17 down", "key 67 down", "key 67 up", "key 17 up"};
const QStringList ctrlV{"key 17 down", "key 86 down", "key 86 up", "key 17 up"};
const QStringList altS{"key 18 down", "key 83 down", "key 83 up", "key 18 up"};
// Returning to our window is logged as restore, activate and a 50 ms wait on handle 1.
const QStringList backToOwn{"restore 1", "activate 1", "wait 50"};
} // namespace

class tst_ChatWindowDriver : public QObject
{
    Q_OBJECT

private slots:
    void init() { settings() = Settings(); }

    void fetchWithTab()
    {
        Desk desk;
        int loads = 0;
        // fetch calls this loader once after copying, and its result picks Loaded or NotLoaded.
        const auto outcome = desk.driver.fetch([&] {
            ++loads;
            return true;
        });
        QCOMPARE(outcome, ChatWindowDriver::FetchOutcome::Loaded);
        QCOMPARE(loads, 1);
        // With default settings the chat window is activated, Tab is pressed, everything is
        // selected and copied, and after a 300 ms pause the own window is activated again.
        const QStringList expected =
            QStringList{"restore 2", "activate 2", "wait 50", "key 9 down", "key 9 up", "wait 50"} + ctrlA +
            ctrlC + QStringList{"wait 300"} + backToOwn;
        QCOMPARE(desk.bridge.log(), expected);
        // The enumeration after the return to the own window found the chat window again.
        QCOMPARE(desk.groups.groupWindow(), desk.chat);
    }

    void fetchWithMouse()
    {
        settings().GetWay = 1;
        // Gdzw set to 不处理 adds nothing after the copy, so the expected log ends with the 300 ms
        // pause.
        settings().Gdzw = QStringLiteral("不处理");
        Desk desk;
        desk.bridge.window(desk.chat).rect = QRect(100, 200, 310, 430);
        desk.bridge.window(desk.chat).client = QSize(301, 401);
        desk.driver.fetch([] { return true; });
        // Middle of the client size from the outer top-left corner, divisions truncated.
        const QStringList expected = QStringList{"restore 2", "activate 2",  "wait 50",   "move 250,400",
                                                 "wait 50",   "button down", "button up", "wait 50"} +
                                     ctrlA + ctrlC + QStringList{"wait 300"};
        // Worked through: 301 / 2 = 150 and 401 / 2 = 200, added to the corner (100, 200), give
        // the logged point 250,400; the outer size of 310 by 430 plays no part.
        QCOMPARE(desk.bridge.log(), expected);
    }

    void fetchThatLoadsNothingStillHandlesTheWindows()
    {
        settings().Gdzw = QStringLiteral("最小化窗口");
        Desk desk;
        // Even when the loader reports failure, Gdzw 最小化窗口 still minimises the chat window,
        // exactly once, as the last action.
        const auto outcome = desk.driver.fetch([] { return false; });
        QCOMPARE(outcome, ChatWindowDriver::FetchOutcome::NotLoaded);
        QCOMPARE(desk.bridge.log().last(), QStringLiteral("minimize 2"));
        QCOMPARE(desk.bridge.log().count(QStringLiteral("minimize 2")), 1);
    }

    void unusableWindows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("no window") << 0;
        QTest::newRow("own window") << 1;
        QTest::newRow("hidden") << 2;
        QTest::newRow("disabled") << 3;
    }

    void unusableWindows()
    {
        QFETCH(int, kind);
        Desk desk;
        // Kinds 0 and 1 set the stored handle to none or to the own window; kinds 2 and 3 make the
        // chat window hidden or disabled.
        switch (kind) {
        case 0:
            desk.groups.setGroupWindow(0);
            break;
        case 1:
            desk.groups.setGroupWindow(desk.own);
            break;
        case 2:
            desk.bridge.window(desk.chat).visible = false;
            break;
        default:
            desk.bridge.window(desk.chat).enabled = false;
            break;
        }
        bool loaded = false;
        QCOMPARE(desk.driver.fetch([&] { return loaded = true; }), ChatWindowDriver::FetchOutcome::NoWindow);
        QVERIFY(!loaded);
        desk.driver.sendToGroup();
        // In each unusable case neither the loader nor any window action runs, for fetch and
        // sendToGroup alike.
        QVERIFY(desk.bridge.log().isEmpty());
    }

    void sendToGroup_data()
    {
        QTest::addColumn<QString>("afterSend");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("activate own") << QStringLiteral("激活跟打器") << backToOwn;
        QTest::newRow("minimise") << QStringLiteral("最小化窗口") << QStringList{"minimize 2"};
        QTest::newRow("nothing") << QStringLiteral("不处理") << QStringList();
    }

    void sendToGroup()
    {
        QFETCH(QString, afterSend);
        QFETCH(QStringList, tail);
        settings().Gdjs = afterSend;
        settings().Gdyslim = 420;
        Desk desk;
        desk.driver.sendToGroup();
        // The paste is followed by a wait of Gdyslim milliseconds, the Alt+S chord and a 300 ms
        // pause, then whatever Gdjs asks for.
        const QStringList expected = QStringList{"restore 2", "activate 2", "wait 50"} + ctrlV +
                                     QStringList{"wait 420"} + altS + QStringList{"wait 300"} + tail;
        QCOMPARE(desk.bridge.log(), expected);
    }

    void lurkGroupSendsNothing()
    {
        Desk desk;
        desk.groups.setGroupName(QStringLiteral("潜水"));
        // Switching to 潜水 makes sendToGroup do nothing, though the chat window had been found.
        desk.driver.sendToGroup();
        QVERIFY(desk.bridge.log().isEmpty());
    }

    void webGroupGoesToTheWebSender()
    {
        Desk desk;
        int sent = 0;
        desk.driver.setWebGroupSender([&] { ++sent; });
        desk.groups.setGroupName(QStringLiteral("墨竹中文网"));
        // getHwnd(true) resolves the web entry as logged in, and the log is cleared again so only
        // sendToGroup is checked: it calls the web sender once and touches no window.
        desk.groups.getHwnd(true);
        desk.bridge.log().clear();
        desk.driver.sendToGroup();
        QCOMPARE(sent, 1);
        QVERIFY(desk.bridge.log().isEmpty());
    }

    // A busy window manager hands the focus over late: the keys wait for it.
    void keysWaitForTheFocus_data()
    {
        QTest::addColumn<bool>("fetch");
        QTest::newRow("fetch") << true;
        QTest::newRow("send") << false;
    }

    void keysWaitForTheFocus()
    {
        QFETCH(bool, fetch);
        Desk desk;
        QStringList notices;
        desk.driver.setNotifier([&](const QString &text) { notices << text; });
        desk.bridge.setActive(desk.own);
        // The scripted answers report the own window three times before the chat window; the
        // expected log shows 50 ms waits piling up before the first key, with no second activation
        // request.
        desk.bridge.scriptActiveWindows({desk.own, desk.own, desk.own, desk.chat});
        if (fetch)
            QCOMPARE(desk.driver.fetch([] { return true; }), ChatWindowDriver::FetchOutcome::Loaded);
        else
            desk.driver.sendToGroup();
        const QStringList waited{"restore 2", "activate 2", "wait 50", "wait 50", "wait 50", "wait 50"};
        QCOMPARE(desk.bridge.log().mid(0, waited.size()), waited);
        const QStringList firstKeys = fetch ? QStringList{"key 9 down", "key 9 up"} : ctrlV;
        QCOMPARE(desk.bridge.log().mid(waited.size(), firstKeys.size()), firstKeys);
        QVERIFY(notices.isEmpty());
        // Every key went to the chat window; the own window only got the focus back at the end.
        const int keys = fetch ? 2 + ctrlA.size() + ctrlC.size() : ctrlV.size() + altS.size();
        QCOMPARE(desk.bridge.keyTargets().size(), keys);
        QCOMPARE(desk.bridge.keyTargets().count(desk.chat), keys);
    }

    // The focus comes and goes back to our own window at once: the activation is asked again.
    void focusTakenBackIsAskedAgain_data() { keysWaitForTheFocus_data(); }

    void focusTakenBackIsAskedAgain()
    {
        QFETCH(bool, fetch);
        Desk desk;
        desk.bridge.setActive(desk.own);
        // The chat window is reported active once and then the own window again, so the driver
        // repeats restore and activate before any key.
        desk.bridge.scriptActiveWindows({desk.chat, desk.own});
        if (fetch)
            QCOMPARE(desk.driver.fetch([] { return true; }), ChatWindowDriver::FetchOutcome::Loaded);
        else
            desk.driver.sendToGroup();
        const QStringList again{"restore 2", "activate 2", "wait 50", "restore 2", "activate 2", "wait 50"};
        QCOMPARE(desk.bridge.log().mid(0, again.size()), again);
        QVERIFY(!desk.bridge.keyTargets().isEmpty());
        QVERIFY(!desk.bridge.keyTargets().contains(desk.own));
    }

    // A manager that never hands the focus over: after the bounded wait no key at all is sent.
    void focusNeverArrives_data() { keysWaitForTheFocus_data(); }

    void focusNeverArrives()
    {
        QFETCH(bool, fetch);
        Desk desk;
        QStringList notices;
        desk.driver.setNotifier([&](const QString &text) { notices << text; });
        desk.bridge.setActive(desk.own);
        // With activation ignored the own window stays active throughout, so the driver can only
        // time out.
        desk.bridge.setIgnoresActivation(true);
        bool loaded = false;
        if (fetch)
            QCOMPARE(desk.driver.fetch([&] { return loaded = true; }),
                     ChatWindowDriver::FetchOutcome::NotActivated);
        else
            desk.driver.sendToGroup();
        QVERIFY(!loaded);
        QVERIFY(desk.bridge.keyTargets().isEmpty());
        // One notice is raised, and its text depends on whether a fetch or a send failed.
        QCOMPARE(notices, QStringList{fetch ? ChatWindowDriver::fetchNotActivatedNotice
                                            : ChatWindowDriver::sendNotActivatedNotice});
        QCOMPARE(notices.first(),
                 fetch ? QStringLiteral("群窗口激活失败，未载文") : QStringLiteral("群窗口激活失败，未发送"));
        // The wait is bounded, and no slice is longer than the event loop's.
        int waited = 0;
        for (const QString &line : desk.bridge.log()) {
            if (line.startsWith(QLatin1String("wait "))) {
                const int ms = line.mid(5).toInt();
                QVERIFY(ms <= 100);
                waited += ms;
            }
        }
        // Summed, the slices equal activationTimeoutMs exactly, and the activation requests number
        // activationTimeoutMs / activationRepeatMs.
        QCOMPARE(waited, ChatWindowDriver::activationTimeoutMs);
        // The request is repeated meanwhile, in case a later one overrode it; nothing else happens to
        // the windows: the group window is not minimised, ours not raised.
        const QStringList activations = desk.bridge.log().filter(QStringLiteral("activate"));
        QCOMPARE(activations.size(),
                 ChatWindowDriver::activationTimeoutMs / ChatWindowDriver::activationRepeatMs);
        QCOMPARE(activations.count(QStringLiteral("activate 2")), activations.size());
        QVERIFY(desk.bridge.log().filter(QStringLiteral("minimize")).isEmpty());
    }

    // The focus leaves during the pause between the two steps and does not come back: the second
    // step (copying, the send key) is not done.
    void focusLostBetweenTheSteps_data() { keysWaitForTheFocus_data(); }

    void focusLostBetweenTheSteps()
    {
        QFETCH(bool, fetch);
        Desk desk;
        QStringList notices;
        desk.driver.setNotifier([&](const QString &text) { notices << text; });
        desk.bridge.setActive(desk.own);
        desk.bridge.setIgnoresActivation(true);
        // The chat window is reported active for two polls and then lost; since activation is
        // ignored it never returns.
        desk.bridge.scriptActiveWindows({desk.chat, desk.chat, desk.own});
        bool loaded = false;
        if (fetch)
            QCOMPARE(desk.driver.fetch([&] { return loaded = true; }),
                     ChatWindowDriver::FetchOutcome::NotActivated);
        else
            desk.driver.sendToGroup();
        QVERIFY(!loaded);
        const QStringList firstStep = fetch ? QStringList{"key 9 down", "key 9 up"} : ctrlV;
        // Only the first step's keys are logged, Tab for a fetch or the paste chord for a send,
        // and just one notice is raised.
        QCOMPARE(desk.bridge.log().filter(QStringLiteral("key ")), firstStep);
        QVERIFY(!desk.bridge.keyTargets().contains(desk.own));
        QCOMPARE(notices.size(), 1);
    }

    void sendResult_data()
    {
        QTest::addColumn<bool>("lurkTyping");
        QTest::addColumn<bool>("speedLimit");
        QTest::addColumn<double>("speed");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<bool>("noSendWithWrong");
        QTest::addColumn<bool>("publicationHolds");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("waited");

        // Columns: lurk typing, speed limit on, speed, wrong count, Gdcz, publication hold, then
        // whether the result is sent and whether the log ends with a 400 ms wait.
        QTest::newRow("plain") << false << false << 120.0 << 0 << true << false << true << true;
        QTest::newRow("lurk typing") << true << false << 120.0 << 0 << true << false << false << false;
        // Gdsdlim is 200 in every row: 200.0 is not sent and 200.5 is, so with Gdsd on a speed
        // must exceed the limit.
        QTest::newRow("speed exactly at limit")
            << false << true << 200.0 << 0 << true << false << false << true;
        QTest::newRow("speed above limit") << false << true << 200.5 << 0 << true << false << true << true;
        // With Gdcz on, one wrong character blocks sending; turning Gdcz off lets it through.
        QTest::newRow("wrong character") << false << false << 120.0 << 1 << true << false << false << true;
        QTest::newRow("wrong character allowed")
            << false << false << 120.0 << 1 << false << false << true << true;
        // In these rows just lurk typing skips the final 400 ms wait; the other blocked rows still
        // end with it.
        QTest::newRow("publication holds results")
            << false << false << 120.0 << 0 << true << true << false << true;
    }

    void sendResult()
    {
        QFETCH(bool, lurkTyping);
        QFETCH(bool, speedLimit);
        QFETCH(double, speed);
        QFETCH(int, wrong);
        QFETCH(bool, noSendWithWrong);
        QFETCH(bool, publicationHolds);
        QFETCH(bool, sent);
        QFETCH(bool, waited);
        settings().Gdqs = lurkTyping;
        settings().Gdsd = speedLimit;
        settings().Gdsdlim = 200;
        settings().Gdcz = noSendWithWrong;
        Desk desk;
        // sendResult reports whether it sent, and a sent result shows up in the log as the paste
        // chord's key.
        QCOMPARE(desk.driver.sendResult(speed, wrong, publicationHolds), sent);
        QCOMPARE(desk.bridge.log().contains(QStringLiteral("key 86 down")), sent);
        QCOMPARE(!desk.bridge.log().isEmpty() && desk.bridge.log().last() == QStringLiteral("wait 400"),
                 waited);
    }
};

QTEST_GUILESS_MAIN(tst_ChatWindowDriver)
#include "tst_chatwindowdriver.moc"
