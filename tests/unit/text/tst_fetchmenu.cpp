/*
 * Tests FetchMenu in a temporary working directory, with the settings reset before each case. The
 * entries' texts, order and check marks follow settings().GetWay, and getWayOf maps the two way
 * entries to 0 and 1 and any other text to -1. chooseGetWay stores a valid way in memory and in
 * the file at SettingsStore::path(), and ignores an unknown one.
 */
#include "core/app/settingsstore.h"
#include "core/text/fetchmenu.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_FetchMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Relative paths, such as those any settings save may use, now resolve inside the
        // temporary folder rather than the real working directory.
        QDir::setCurrent(dir_.path());
    }

    void init() { settings() = Settings(); }

    void entriesAndCheckMarks_data()
    {
        QTest::addColumn<int>("getWay");
        QTest::newRow("tab") << 0;
        QTest::newRow("mouse") << 1;
    }

    void entriesAndCheckMarks()
    {
        QFETCH(int, getWay);
        settings().GetWay = getWay;
        const QList<MenuEntry> entries = FetchMenu::entries();
        QStringList texts;
        for (const MenuEntry &e : entries)
            texts << e.text;
        QCOMPARE(texts, (QStringList{QStringLiteral("载文"), QStringLiteral("载入赛文"),
                                     QStringLiteral("从QQ窗口剪切板"), QStringLiteral("\tTAB方式获取"),
                                     QStringLiteral("\t鼠标方式获取")}));
        QVERIFY(!entries.at(0).checkable);
        QVERIFY(entries.at(3).checkable && entries.at(4).checkable);
        QCOMPARE(entries.at(3).checked, getWay == 0);
        QCOMPARE(entries.at(4).checked, getWay == 1);
        QCOMPARE(entries.at(3).exclusiveGroup, entries.at(4).exclusiveGroup);
        // getWayOf matches the full entry text, leading tab included, so the two indented entries
        // give 0 and 1.
        QCOMPARE(FetchMenu::getWayOf(entries.at(3).text), 0);
        QCOMPARE(FetchMenu::getWayOf(entries.at(4).text), 1);
        QCOMPARE(FetchMenu::getWayOf(entries.at(0).text), -1);
    }

    void choosingSavesTheSetting()
    {
        FetchMenu::chooseGetWay(1);
        QCOMPARE(settings().GetWay, 1);
        Settings reread;
        QVERIFY(reread.load(SettingsStore::path()));
        QCOMPARE(reread.GetWay, 1);

        // 7 is neither 0 nor 1, so chooseGetWay leaves the stored 1 in place.
        FetchMenu::chooseGetWay(7);
        QCOMPARE(settings().GetWay, 1);
    }

private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(tst_FetchMenu)
#include "tst_fetchmenu.moc"
