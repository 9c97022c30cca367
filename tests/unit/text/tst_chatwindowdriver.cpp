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
        bridge.log().clear();
    }
};

const QStringList ctrlA{"key 17 down", "key 65 down", "key 65 up", "key 17 up"};
const QStringList ctrlC{"key 17 down", "key 67 down", "key 67 up", "key 17 up"};
const QStringList ctrlV{"key 17 down", "key 86 down", "key 86 up", "key 17 up"};
const QStringList altS{"key 18 down", "key 83 down", "key 83 up", "key 18 up"};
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
        const auto outcome = desk.driver.fetch([&] {
            ++loads;
            return true;
        });
        QCOMPARE(outcome, ChatWindowDriver::FetchOutcome::Loaded);
        QCOMPARE(loads, 1);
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
        settings().Gdzw = QStringLiteral("不处理");
        Desk desk;
        desk.bridge.window(desk.chat).rect = QRect(100, 200, 310, 430);
        desk.bridge.window(desk.chat).client = QSize(301, 401);
        desk.driver.fetch([] { return true; });
        // Middle of the client size from the outer top-left corner, divisions truncated.
        const QStringList expected = QStringList{"restore 2", "activate 2",  "wait 50",   "move 250,400",
                                                 "wait 50",   "button down", "button up", "wait 50"} +
                                     ctrlA + ctrlC + QStringList{"wait 300"};
        QCOMPARE(desk.bridge.log(), expected);
    }

    void fetchThatLoadsNothingStillHandlesTheWindows()
    {
        settings().Gdzw = QStringLiteral("最小化窗口");
        Desk desk;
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
        const QStringList expected = QStringList{"restore 2", "activate 2", "wait 50"} + ctrlV +
                                     QStringList{"wait 420"} + altS + QStringList{"wait 300"} + tail;
        QCOMPARE(desk.bridge.log(), expected);
    }

    void lurkGroupSendsNothing()
    {
        Desk desk;
        desk.groups.setGroupName(QStringLiteral("潜水"));
        desk.driver.sendToGroup();
        QVERIFY(desk.bridge.log().isEmpty());
    }

    void webGroupGoesToTheWebSender()
    {
        Desk desk;
        int sent = 0;
        desk.driver.setWebGroupSender([&] { ++sent; });
        desk.groups.setGroupName(QStringLiteral("墨竹中文网"));
        desk.groups.getHwnd(true);
        desk.bridge.log().clear();
        desk.driver.sendToGroup();
        QCOMPARE(sent, 1);
        QVERIFY(desk.bridge.log().isEmpty());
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

        QTest::newRow("plain") << false << false << 120.0 << 0 << true << false << true << true;
        QTest::newRow("lurk typing") << true << false << 120.0 << 0 << true << false << false << false;
        QTest::newRow("speed exactly at limit")
            << false << true << 200.0 << 0 << true << false << false << true;
        QTest::newRow("speed above limit") << false << true << 200.5 << 0 << true << false << true << true;
        QTest::newRow("wrong character") << false << false << 120.0 << 1 << true << false << false << true;
        QTest::newRow("wrong character allowed")
            << false << false << 120.0 << 1 << false << false << true << true;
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
        QCOMPARE(desk.driver.sendResult(speed, wrong, publicationHolds), sent);
        QCOMPARE(desk.bridge.log().contains(QStringLiteral("key 86 down")), sent);
        QCOMPARE(!desk.bridge.log().isEmpty() && desk.bridge.log().last() == QStringLiteral("wait 400"),
                 waited);
    }
};

QTEST_GUILESS_MAIN(tst_ChatWindowDriver)
#include "tst_chatwindowdriver.moc"
