// The chat group panel built from the window's context alone: the 换群 menu follows the chosen
// group, and a cloud group's fetch is asked for by signal instead of reaching another part.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/online/onlinevalues.h"
#include "gui/main/chatgrouppanel.h"
#include "gui/main/frmmain.h"
#include "gui/main/panelrig.h"
#include "platform/null/nullglobalhotkey.h"
#include "platform/null/nullkeysource.h"
#include "platform/platform.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// init builds a PanelRig with one runtime-filled 换群 menu and two fake windows. It places the group
// label on the rig's widget, registers the panel's commands, and runs sxSlot so the menu lists the
// windows before any test starts.
class TestChatGroupPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<PanelRig> rig;
    ChatGroupPanel *panel = nullptr;
    QLabel *label = nullptr;

    QMenu *groupMenu() const { return rig->menus.menu(QStringLiteral("换群")); }
    // Lists the texts of the 换群 menu's non-separator actions in menu order. When checkedOnly is
    // true, only checked actions are kept.
    QStringList entries(bool checkedOnly) const
    {
        QStringList names;
        for (QAction *action : groupMenu()->actions()) {
            if (!action->isSeparator() && (!checkedOnly || action->isChecked()))
                names << action->text();
        }
        return names;
    }

private slots:
    void init()
    {
        settings() = Settings();
        settings().Gdhq = QStringLiteral("不处理");
        // The online values are global too, and they are reset so a cloud group name set by
        // another test cannot change which path zdzwSlot takes.
        onlineValues() = OnlineValues();
        rig = std::make_unique<PanelRig>(
            QList<MenuEntry>{MenuEntry::menu(QStringLiteral("换群"), {}).runTimeFilled()});
        rig->windows->addWindow(QStringLiteral("甲群"));
        rig->windows->addWindow(QStringLiteral("乙群"));
        label = new QLabel(rig->widget());
        panel = new ChatGroupPanel(*rig->context, label);
        panel->registerCommands(rig->context->commands);
        panel->sxSlot();
    }

    void cleanup()
    {
        // The rig goes first, and then the globals it may have read are reset.
        rig.reset();
        settings() = Settings();
        onlineValues() = OnlineValues();
    }

    // The menu holds three fixed entries followed by the windows in the order they were added, and
    // at first none is checked. Successive changes check 乙群, then 甲群, and, once 丙群 exists, 乙群
    // again.
    void theGroupMenuFollowsTheChosenGroup()
    {
        QCOMPARE(entries(false),
                 (QStringList{QStringLiteral("刷新"), QStringLiteral("潜水"), QStringLiteral("墨竹中文网"),
                              QStringLiteral("甲群"), QStringLiteral("乙群")}));
        QVERIFY(entries(true).isEmpty());
        rig->run(QStringLiteral("changeGroupSlot"));
        QCOMPARE(entries(true), QStringList{QStringLiteral("乙群")});
        // The window refreshes its status bar, which rewrites the group label.
        QVERIFY(rig->statusRefreshes > 0);
        // The rig only counts refresh requests, so the label is rewritten here by hand before its
        // text is checked.
        panel->refreshLabel();
        QCOMPARE(label->text(), QStringLiteral("QQ群: 乙群"));
        rig->run(QStringLiteral("changeGroupSlot"));
        QCOMPARE(entries(true), QStringList{QStringLiteral("甲群")});
        // A window that appeared meanwhile is listed at the next change.
        rig->windows->addWindow(QStringLiteral("丙群"));
        rig->run(QStringLiteral("changeGroupSlot"));
        QCOMPARE(entries(true), QStringList{QStringLiteral("乙群")});
        QVERIFY(entries(false).contains(QStringLiteral("丙群")));
    }

    // With a cloud group name set, zdzwSlot emits cloudGroupTextRequested exactly once. The text
    // type string "2" arrives as the integer 2. Leaving the chat window then resets the group
    // handle to 0 and asks for exactly one status refresh.
    void aCloudGroupFetchIsAskedForBySignal()
    {
        QSignalSpy asked(panel, &ChatGroupPanel::cloudGroupTextRequested);
        onlineValues().cloudGroupName = QStringLiteral("云一");
        onlineValues().cloudTextType = QStringLiteral("2");
        rig->run(QStringLiteral("zdzwSlot"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().at(0).toInt(), 2);
        const int refreshes = rig->statusRefreshes;
        panel->leaveChatWindow();
        QCOMPARE(panel->groups().groupWindow(), WindowHandle(0));
        QCOMPARE(rig->statusRefreshes, refreshes + 1);
    }
    // What the window's title says after 载文 and 发送成绩, with a group window that gets the focus
    // and with one that never does.
    void titleTellsWhenTheGroupWindowWasNotActivated_data()
    {
        // There are four rows, each command with and without focus. notice is empty where focus
        // arrives, since only the failing branch reads it.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("focusArrives");
        QTest::addColumn<QString>("notice");
        QTest::newRow("fetch") << QStringLiteral("zdzwSlot") << true << QString();
        QTest::newRow("fetch, no focus")
            << QStringLiteral("zdzwSlot") << false << QStringLiteral("群窗口激活失败，未载文");
        QTest::newRow("send") << QStringLiteral("cjSlot") << true << QString();
        QTest::newRow("send, no focus")
            << QStringLiteral("cjSlot") << false << QStringLiteral("群窗口激活失败，未发送");
    }

    void titleTellsWhenTheGroupWindowWasNotActivated()
    {
        QFETCH(QString, command);
        QFETCH(bool, focusArrives);
        QFETCH(QString, notice);
        // Each row runs in its own temporary directory, so every row's records.ini is separate.
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        settings().Gdzw = QStringLiteral("不处理");
        settings().Gdjs = QStringLiteral("不处理");

        auto windows = std::make_unique<FakeWindowBridge>();
        // A reference is kept before ownership of the bridge moves into Platform, because the
        // unique_ptr is empty after the move.
        FakeWindowBridge &desk = *windows;
        const WindowHandle chat = desk.addWindow(QStringLiteral("甲群"));
        // Ignoring activation simulates a group window that never takes the focus.
        desk.setIgnoresActivation(!focusArrives);
        Platform platform(std::make_unique<NullKeySource>(), std::move(windows),
                          std::make_unique<NullGlobalHotkey>(), false);
        QSettings store(dir.filePath(QStringLiteral("records.ini")), QSettings::IniFormat);
        TypingRecords records(store);
        frmMain window(platform, records);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *groups = window.findChild<ChatGroupPanel *>();
        QVERIFY(groups);
        // The group is chosen by its menu caption, and the handle check confirms the right window
        // was picked.
        groups->qmenuActionClick(QStringLiteral("甲群"));
        QCOMPARE(groups->groups().groupWindow(), chat);

        window.runCommand(command);
        const QString title = window.findChild<QLabel *>(QStringLiteral("lab_Title"))->text();
        // When focus arrives, every key went to the chat window, because the count of chat equals
        // the list's size. Otherwise no key was sent at all, and the title carries the row's
        // notice.
        if (focusArrives) {
            QVERIFY2(!title.contains(QStringLiteral("群窗口激活失败")), qPrintable(title));
            QVERIFY(!desk.keyTargets().isEmpty());
            QCOMPARE(desk.keyTargets().count(chat), desk.keyTargets().size());
        } else {
            QVERIFY2(title.contains(notice), qPrintable(title));
            QVERIFY(desk.keyTargets().isEmpty());
        }
    }
};

QTEST_MAIN(TestChatGroupPanel)
#include "tst_chatgrouppanel.moc"
