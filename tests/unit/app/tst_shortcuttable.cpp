/*
 * Checks three small parts. ShortcutTable maps twenty Settings fields that hold key names to
 * commands and finds duplicate bindings. MenuTree builds menu bar and context menu entries from
 * Settings and the current mode index. StretchRatio parses a three-number ratio answer. The find
 * and captions helpers locate a MenuEntry by exact caption and flatten entries to caption lists,
 * with separators shown as "-".
 */
#include "core/app/menutree.h"
#include "core/app/shortcuttable.h"
#include "core/app/stretchratio.h"

#include <QTest>

// The shortcut table, the menu tree and the ratio answer.
class TestShortcutTable : public QObject
{
    Q_OBJECT

private:
    // Returns a pointer into the given list, or nullptr when no caption matches exactly.
    template <typename Items> static const MenuEntry *find(const Items &items, const QString &caption)
    {
        for (const MenuEntry &item : items) {
            if (item.text == caption)
                return &item;
        }
        return nullptr;
    }
    template <typename Items> static QStringList captions(const Items &items)
    {
        QStringList list;
        for (const MenuEntry &item : items)
            list << (item.separator ? QStringLiteral("-") : item.text);
        return list;
    }

private slots:
    // returnCommand takes the first row in table order whose binding is exactly "Return". Kjsz
    // comes before Kjzt, so binding it wins. Kjcz is never chosen, even though it is the only row
    // bound to Return in that case, and "return" in lower case does not match.
    void returnRunsTheFirstCommandBoundToIt()
    {
        Settings values;
        QCOMPARE(ShortcutTable::returnCommand(values), QStringLiteral("doStopSlot")); // Kjzt by default
        values.Kjsz = QStringLiteral("Return");
        QCOMPARE(ShortcutTable::returnCommand(values), QStringLiteral("showSetting"));
        values = Settings();
        values.Kjzt = QStringLiteral("F6");
        values.Kjcz = QStringLiteral("Return"); // not dispatched from the typing area
        QCOMPARE(ShortcutTable::returnCommand(values), QString());
        values.Kjzw = QStringLiteral("Return");
        QCOMPARE(ShortcutTable::returnCommand(values), QStringLiteral("getClipboard"));
        values.Kjzw = QStringLiteral("return"); // exact text only
        QCOMPARE(ShortcutTable::returnCommand(values), QString());
    }

    void conflictCheck_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("conflict");
        QTest::newRow("defaults") << QString() << QString() << false;
        QTest::newRow("next segment on CTRL+S") << QStringLiteral("Kjfx") << QStringLiteral("CTRL+S") << true;
        QTest::newRow("shuffle on CTRL+O") << QStringLiteral("Kjlx") << QStringLiteral("CTRL+O") << true;
        QTest::newRow("random text on F1 is not checked")
            << QStringLiteral("Kjsj") << QStringLiteral("F1") << false;
        QTest::newRow("settings on Return like pause")
            << QStringLiteral("Kjsz") << QStringLiteral("Return") << true;
        QTest::newRow("case differs") << QStringLiteral("Kjsz") << QStringLiteral("f2") << false;
        QTest::newRow("prefix is no duplicate") << QStringLiteral("Kjsz") << QStringLiteral("F") << false;
        QTest::newRow("two empty keys") << QStringLiteral("Kjsz") << QString() << false;
        QTest::newRow("duplicate with the phrase shuffle")
            << QStringLiteral("Kjsh") << QStringLiteral("ALT+L") << true;
    }
    // A row's value is a pointer to a Settings member, so the .* expression writes whichever field
    // the key names. The "two empty keys" row also empties Kjfw, showing that two empty bindings
    // are not a conflict.
    void conflictCheck()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, conflict);
        Settings values;
        // The defaults row has no key, so Settings is checked unchanged.
        if (!key.isEmpty())
            values.*ShortcutTable::row(key)->value = value;
        if (QTest::currentDataTag() == QLatin1String("two empty keys"))
            values.Kjfw.clear();
        QCOMPARE(ShortcutTable::hasConflict(values), conflict);
    }

    // A cleared binding drops its entry, and Kjzj bound to Return is shown with the same caption
    // the pause entry uses for Return.
    void introductionNamesTheMainKeys()
    {
        Settings values;
        QCOMPARE(ShortcutTable::introduction(values),
                 QStringLiteral("F3重打 F4载文 F5换群 CTRL+L乱序 回车暂停 F8暂停/结束(自由模式)"));
        values.Kjhq.clear();
        values.Kjzj = QStringLiteral("Return");
        QCOMPARE(ShortcutTable::introduction(values),
                 QStringLiteral("F3重打 F4载文 CTRL+L乱序 回车暂停 回车暂停/结束(自由模式)"));
    }

    // The order matters beyond listing, since returnCommand picks the first matching row.
    void tableHasTwentyKeysInOrder()
    {
        QStringList keys;
        for (const ShortcutRow &row : ShortcutTable::rows())
            keys << row.key;
        QCOMPARE(keys, QStringList({"Kjsz", "Kjfw", "Kjcd", "Kjlx", "Kjzt", "Kjzj", "Kjfx",
                                    "Kjtz", "Kjsd", "Kjzd", "Kjhq", "Kjcj", "Kjlb", "Kjjy",
                                    "Kjcf", "Kjsh", "Kjzw", "Kjcz", "Kjsw", "Kjsj"}));
    }

    // menuBar's second argument is the mode index that gets the check mark: 0 checks the first
    // mode and 2 the third. Some captions and checks follow Settings: OpenChartFlag switches the
    // chart entry, StylePriorityFlag switches the look entry, and GetWay 1 moves the check between
    // the two loading methods.
    void menuBarOrderAndCaptions()
    {
        Settings values;
        const QList<MenuEntry> bar = MenuTree::menuBar(values, 0);
        QCOMPARE(captions(bar),
                 QStringList({"菜单", "换群", "云跟打", "模式", "练习", "功能", "发文", "墨竹杯赛文",
                              "听打赛赛文", "锦标赛赛文", "启明杯赛文", "挑战系统", "任务系统", "墨竹畅聊",
                              "墨竹战场", "排行榜", "帮助", "复位"}));
        QCOMPARE(captions(find(bar, QStringLiteral("发文"))->children),
                 QStringList({"打开", "随机文本", "获取空投", "剪切板", "去除空格", "常用单字前五百",
                              "常用单字中五百", "常用单字后五百", "常用单字前1500", "文章", "发送成绩",
                              "分享发文", "发下一段", "停止发文"}));
        const auto &modes = find(bar, QStringLiteral("模式"))->children;
        QCOMPARE(captions(modes), QStringList({"\t跟打模式", "\t自由模式", "\t盲打模式", "\t听打模式"}));
        QVERIFY(modes.at(0).checked);
        QVERIFY(!modes.at(2).checked);
        // Index 3 is the modes menu in the caption list above.
        QVERIFY(MenuTree::menuBar(values, 2).at(3).children.at(2).checked);

        // Captions that follow the settings.
        const MenuEntry *functions = find(bar, QStringLiteral("功能"));
        QVERIFY(find(functions->children, QStringLiteral("启用曲线图")));
        values.OpenChartFlag = true;
        values.StylePriorityFlag = true;
        values.GetWay = 1;
        const QList<MenuEntry> changed = MenuTree::menuBar(values, 0);
        QVERIFY(find(find(changed, QStringLiteral("功能"))->children, QStringLiteral("关闭曲线图")));
        const MenuEntry *look = find(find(changed, QStringLiteral("功能"))->children, QStringLiteral("外观"));
        QVERIFY(find(look->children, QStringLiteral("开启系统优先")));
        QCOMPARE(find(look->children, QStringLiteral("字体颜色\t"))->toolTip,
                 QStringLiteral("仅开启自定义优先时生效"));
        const MenuEntry *load = find(find(changed, QStringLiteral("菜单"))->children, QStringLiteral("载文"));
        QVERIFY(!find(load->children, QStringLiteral("\tTAB方式获取"))->checked);
        QVERIFY(find(load->children, QStringLiteral("\t鼠标方式获取"))->checked);
    }

    // The context menu takes no Settings, so its entries are fixed.
    void contextMenuEntries()
    {
        QCOMPARE(captions(MenuTree::contextMenu()),
                 QStringList({"设置", "发文", "-", "模式", "-", "打开", "剪切板", "去除空格", "-",
                              "常用单字前五百", "常用单字中五百", "常用单字后五百", "常用单字前1500"}));
    }

    // Both ASCII and full-width colons separate parts, and there must be exactly three parts, each
    // a positive integer. typing is the middle number: "5:3:2" gives 3. Any error leaves typing at
    // 0.
    void ratioAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("typing");
        QTest::newRow("ascii colons") << QStringLiteral("5:3:2") << QString() << 3;
        QTest::newRow("full-width colons") << QStringLiteral("6：1：3") << QString() << 1;
        QTest::newRow("two numbers") << QStringLiteral("6:2") << QStringLiteral("比例格式不正确！") << 0;
        QTest::newRow("four numbers") << QStringLiteral("1:1:1:1") << QStringLiteral("比例格式不正确！") << 0;
        QTest::newRow("a zero") << QStringLiteral("6:0:2") << QStringLiteral("比例必须为正整数！") << 0;
        QTest::newRow("a letter") << QStringLiteral("6:a:2") << QStringLiteral("比例必须为正整数！") << 0;
        QTest::newRow("empty part") << QStringLiteral("6::2") << QStringLiteral("比例必须为正整数！") << 0;
        QTest::newRow("negative") << QStringLiteral("6:-2:2") << QStringLiteral("比例必须为正整数！") << 0;
    }
    void ratioAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(QString, error);
        QFETCH(int, typing);
        const StretchRatio ratio = StretchRatio::parse(answer);
        QCOMPARE(ratio.error, error);
        QCOMPARE(ratio.typing, typing);
        // prompt puts the three numbers into the hint text in the order they are given.
        QCOMPARE(StretchRatio::prompt(6, 2, 2), QStringLiteral("比例格式：6:2:2，重启软件生效"));
    }
};

// Same test entry point and moc include as the other test files.
QTEST_GUILESS_MAIN(TestShortcutTable)
#include "tst_shortcuttable.moc"
