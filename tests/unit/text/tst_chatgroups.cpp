/*
 * Tests ChatGroups, which lists chat-group windows reported by a window bridge, filters their
 * titles, and tracks the chosen group with its window, label and menu. A FakeWindowBridge supplies
 * the desktop: addWindow returns a handle, and removeWindow and the visible and enabled flags
 * change what enumerate, refresh and getHwnd find. Filters, labels and choices depend on the
 * global settings() store, which init resets to a default Settings before every test so one row's
 * changes never reach the next. The own title goes to the constructor so that window is kept out
 * of the list yet still remembered.
 */
#include "core/app/settingsstore.h"
#include "core/text/chatgroups.h"
#include "fakes/fakewindowbridge.h"

#include <QtTest>

namespace
{
const QString ownTitle = QStringLiteral("墨竹跟打器v1.68 ");
} // namespace

class tst_ChatGroups : public QObject
{
    Q_OBJECT

private slots:
    void init() { settings() = Settings(); }

    void filters_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("listedWithoutFilters");

        QTest::newRow("chinese") << QStringLiteral("打字交流群") << true << true;
        QTest::newRow("latin letter") << QStringLiteral("QQ打字群") << false << true;
        QTest::newRow("digit") << QStringLiteral("打字群2") << false << true;
        QTest::newRow("full-width letter passes") << QStringLiteral("打字群Ａ") << true << true;
        // Under default settings a title of 20 characters passes and one of 21 fails;
        // lengthLimitFollowsSetting shows the limit comes from Gdcdlim.
        QTest::newRow("20 characters") << QString(20, QChar(0x7fa4)) << true << true;
        QTest::newRow("21 characters") << QString(21, QChar(0x7fa4)) << false << true;
        // The limit counts UTF-16 units: 19 characters plus one outside the BMP make 21.
        QTest::newRow("surrogate pair counts twice")
            << QString(19, QChar(0x7fa4)) + QString::fromUcs4(U"\U00020000") << false << true;
        // These titles stay out even with Gdyw, Gdsz and Gdcd all off, as do the own title and an
        // empty one.
        QTest::newRow("desktop") << QStringLiteral("桌面") << false << false;
        QTest::newRow("status window") << QStringLiteral("发文状态") << false << false;
        QTest::newRow("pc manager") << QStringLiteral("电脑管家") << false << false;
        QTest::newRow("accelerator") << QStringLiteral("小火箭通用加速") << false << false;
        QTest::newRow("server notice") << QStringLiteral("服务器正在运行中") << false << false;
        QTest::newRow("own window") << ownTitle << false << false;
        QTest::newRow("empty") << QString() << false << false;
    }

    void filters()
    {
        QFETCH(QString, title);
        QFETCH(bool, listed);
        QFETCH(bool, listedWithoutFilters);
        FakeWindowBridge bridge;
        bridge.addWindow(title);
        ChatGroups groups(bridge, ownTitle);
        groups.enumerate();
        QCOMPARE(groups.groupList().contains(title), listed);

        settings().Gdyw = false;
        settings().Gdsz = false;
        settings().Gdcd = false;
        // With the three settings off, refresh rebuilds the list, so in the second check the
        // Latin-letter, digit and over-long titles appear as well.
        groups.refresh();
        QCOMPARE(groups.groupList().contains(title), listedWithoutFilters);
    }

    void lengthLimitFollowsSetting()
    {
        FakeWindowBridge bridge;
        bridge.addWindow(QString(6, QChar(0x7fa4)));
        // With a limit of 5 the six-character title is rejected; raising Gdcdlim to 6 and
        // enumerating again admits it, so a title exactly at the limit passes.
        settings().Gdcdlim = 5;
        ChatGroups groups(bridge, ownTitle);
        groups.enumerate();
        QVERIFY(groups.groupList().isEmpty());
        settings().Gdcdlim = 6;
        groups.enumerate();
        QCOMPARE(groups.groupList().size(), 1);
    }

    void hiddenAndDisabledWindowsAreSkipped()
    {
        FakeWindowBridge bridge;
        // The first window is added hidden and the second disabled; only the plain third window is
        // listed.
        bridge.addWindow(QStringLiteral("隐藏群"), false, true);
        bridge.addWindow(QStringLiteral("禁用群"), true, false);
        bridge.addWindow(QStringLiteral("正常群"));
        ChatGroups groups(bridge, ownTitle);
        groups.enumerate();
        QCOMPARE(groups.groupList(), QStringList{QStringLiteral("正常群")});
    }

    void listKeepsOrderWithoutDuplicatesAndGrowsUntilRefresh()
    {
        FakeWindowBridge bridge;
        const WindowHandle first = bridge.addWindow(QStringLiteral("甲群"));
        bridge.addWindow(QStringLiteral("乙群"));
        // The second 甲群 window adds nothing, so the list holds each title once, in first-seen
        // order.
        bridge.addWindow(QStringLiteral("甲群"));
        ChatGroups groups(bridge, ownTitle);
        groups.enumerate();
        QCOMPARE(groups.groupList(), (QStringList{QStringLiteral("甲群"), QStringLiteral("乙群")}));

        bridge.removeWindow(first);
        bridge.addWindow(QStringLiteral("丙群"));
        // Enumerating again appends 丙群 after the two known titles, giving three entries.
        groups.enumerate();
        QCOMPARE(groups.groupList().size(), 3);
        // Handles count from 1 in the order windows were added, so handle 3 is the second 甲群
        // window; with both 甲群 windows gone, refresh drops that title.
        bridge.removeWindow(3);
        groups.refresh();
        QCOMPARE(groups.groupList(), (QStringList{QStringLiteral("乙群"), QStringLiteral("丙群")}));
    }

    void ownWindowIsRememberedEvenWhenFiltered()
    {
        FakeWindowBridge bridge;
        bridge.addWindow(QStringLiteral("甲群"));
        const WindowHandle own = bridge.addWindow(ownTitle);
        ChatGroups groups(bridge, ownTitle);
        // The own title never enters groupList, yet after enumerate ownWindow returns its handle.
        groups.enumerate();
        QCOMPARE(groups.ownWindow(), own);
    }

    void groupWindowIsFoundAndNeverCleared()
    {
        FakeWindowBridge bridge;
        bridge.addWindow(QStringLiteral("甲群"));
        const WindowHandle chat = bridge.addWindow(QStringLiteral("乙群"));
        ChatGroups groups(bridge, ownTitle);
        groups.setGroupName(QStringLiteral("乙群"));
        // getHwnd looks up the window whose title matches the group name and builds the label; its
        // argument is the login state used for the 墨竹中文网 entry.
        groups.getHwnd(false);
        QCOMPARE(groups.groupWindow(), chat);
        QCOMPARE(groups.groupLabel(), QStringLiteral("乙群"));

        bridge.removeWindow(chat);
        // Once found, the handle is kept when the window disappears and the new lookup finds
        // nothing.
        groups.getHwnd(false);
        QCOMPARE(groups.groupWindow(), chat);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("lurkTyping");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("hasWindow");

        QTest::newRow("lurk") << QStringLiteral("潜水") << false << false << QStringLiteral("墨竹潜水中……")
                              << QString() << QString() << false;
        QTest::newRow("web, logged out") << QStringLiteral("墨竹中文网") << false << false
                                         << QStringLiteral("<font color='red';>墨竹中文网</font>")
                                         << QString() << QStringLiteral("请先登录") << false;
        QTest::newRow("web, logged in")
            << QStringLiteral("墨竹中文网") << false << true
            << QStringLiteral("<font color='red';>墨竹中文网</font>") << QString()
            << QStringLiteral("如果您已授权登录过墨竹畅聊网，跟打结果会发送到该群哦！") << false;
        QTest::newRow("chat group") << QStringLiteral("甲群") << false << false << QStringLiteral("甲群")
                                    << QString() << QString() << true;
        QTest::newRow("chat group, lurk typing")
            << QStringLiteral("甲群") << true << false << QStringLiteral("<font color='blue';>甲群</font>")
            << QStringLiteral("潜水中") << QString() << true;
    }

    void labels()
    {
        QFETCH(QString, name);
        QFETCH(bool, lurkTyping);
        QFETCH(bool, loggedIn);
        settings().Gdqs = lurkTyping;
        FakeWindowBridge bridge;
        bridge.addWindow(QStringLiteral("甲群"));
        ChatGroups groups(bridge, ownTitle);
        groups.setGroupName(QStringLiteral("甲群"));
        // A window is found for 甲群 first, so hasWindow shows whether switching to each name keeps
        // a handle: after 潜水 or 墨竹中文网 there is none.
        groups.getHwnd(false);
        groups.setGroupName(name);
        const ChatGroups::Resolution resolution = groups.getHwnd(loggedIn);
        QTEST(groups.groupLabel(), "label");
        QTEST(groups.groupToolTip(), "toolTip");
        QTEST(resolution.notice, "notice");
        QTEST(groups.groupWindow() != 0, "hasWindow");
    }

    void titleMarkupIsEscapedInTheLabel()
    {
        // The title contains Latin letters, which the latin-letter row shows are filtered out
        // under default settings, so Gdyw is turned off before the lookup.
        settings().Gdyw = false;
        FakeWindowBridge bridge;
        bridge.addWindow(QStringLiteral("<b>群</b>"));
        ChatGroups groups(bridge, ownTitle);
        groups.setGroupName(QStringLiteral("<b>群</b>"));
        groups.getHwnd(false);
        // Angle brackets of the title are escaped, since the label itself can carry font markup.
        QCOMPARE(groups.groupLabel(), QStringLiteral("&lt;b&gt;群&lt;/b&gt;"));
    }

    void menuEntries()
    {
        FakeWindowBridge bridge;
        bridge.addWindow(QStringLiteral("甲群"));
        bridge.addWindow(QStringLiteral("乙群"));
        ChatGroups groups(bridge, ownTitle);
        groups.refresh();
        const QList<MenuEntry> entries = groups.menuEntries();
        QStringList texts;
        for (const MenuEntry &e : entries)
            texts << (e.separator ? QStringLiteral("|") : e.text);
        QCOMPARE(texts,
                 (QStringList{QStringLiteral("刷新"), QStringLiteral("潜水"), QStringLiteral("墨竹中文网"),
                              QStringLiteral("|"), QStringLiteral("甲群"), QStringLiteral("乙群")}));
        QCOMPARE(entries.at(0).command, QStringLiteral("sxSlot"));
        // Index 4 is the first group, after the three fixed entries and the separator.
        QCOMPARE(entries.at(4).command, QStringLiteral("qmenuActionClick"));
    }

    void choose_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("afterChange");
        QTest::addColumn<bool>("fetch");
        QTest::addColumn<QString>("groupName");

        QTest::newRow("group, load competition text")
            << QStringLiteral("甲群") << QStringLiteral("载入赛文") << true << QStringLiteral("甲群");
        QTest::newRow("group, load text")
            << QStringLiteral("甲群") << QStringLiteral("载入文本") << true << QStringLiteral("甲群");
        QTest::newRow("group, nothing")
            << QStringLiteral("甲群") << QStringLiteral("不处理") << false << QStringLiteral("甲群");
        QTest::newRow("lurk") << QStringLiteral("潜水") << QStringLiteral("载入赛文") << false
                              << QStringLiteral("潜水");
        QTest::newRow("refresh") << QStringLiteral("刷新") << QStringLiteral("载入赛文") << false
                                 << QString();
    }

    void choose()
    {
        QFETCH(QString, entry);
        QFETCH(QString, afterChange);
        settings().Gdhq = afterChange;
        FakeWindowBridge bridge;
        bridge.addWindow(QStringLiteral("甲群"));
        ChatGroups groups(bridge, ownTitle);
        // In these rows choose returns true just for a group with Gdhq set to load text; 潜水 sets
        // the name without fetching, and 刷新 leaves the name empty.
        QTEST(groups.choose(entry, false), "fetch");
        QTEST(groups.groupName(), "groupName");
    }

    void changeGroupCycles_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("sequence");
        QTest::newRow("none") << 0 << QStringList{QString(), QString()};
        QTest::newRow("one") << 1 << QStringList{QStringLiteral("群一"), QStringLiteral("群一")};
        // changeGroup starts with no group chosen; with three windows the first call lands on the
        // second title, the third call wraps to 群一. With one window every call lands on it; with
        // none each call returns false and the name stays empty.
        QTest::newRow("three") << 3
                               << QStringList{QStringLiteral("群二"), QStringLiteral("群三"),
                                              QStringLiteral("群一"), QStringLiteral("群二")};
    }

    void changeGroupCycles()
    {
        QFETCH(int, count);
        QFETCH(QStringList, sequence);
        const QStringList names{QStringLiteral("群一"), QStringLiteral("群二"), QStringLiteral("群三")};
        FakeWindowBridge bridge;
        for (int i = 0; i < count; ++i)
            bridge.addWindow(names.at(i));
        ChatGroups groups(bridge, ownTitle);
        for (const QString &expected : sequence) {
            // The return value tells whether a group was selected, and the chosen window's title
            // must equal the new name.
            QCOMPARE(groups.changeGroup(false), count > 0);
            QCOMPARE(groups.groupName(), expected);
            if (count > 0)
                QCOMPARE(bridge.title(groups.groupWindow()), expected);
        }
    }

    void fetchNotice()
    {
        FakeWindowBridge bridge;
        ChatGroups groups(bridge, ownTitle);
        QCOMPARE(groups.fetchNotice(), QString());
        groups.setGroupName(QStringLiteral("潜水"));
        // No notice without a group name or for 潜水; a chat group name yields the loading notice.
        QCOMPARE(groups.fetchNotice(), QString());
        groups.setGroupName(QStringLiteral("甲群"));
        QCOMPARE(groups.fetchNotice(), QStringLiteral("载文中……"));
    }
};

QTEST_GUILESS_MAIN(tst_ChatGroups)
#include "tst_chatgroups.moc"
