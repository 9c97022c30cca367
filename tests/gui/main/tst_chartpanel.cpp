// The chart commands of the main window: the switch, opening and closing the chart, filling it from
// the session, and the speed button.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/session/typingsession.h"
#include "fakes/sessionrig.h"
#include "gui/chart/chart.h"
#include "gui/main/chartpanel.h"
#include "gui/main/frmmain.h"
#include "gui/main/menubuilder.h"
#include "platform/platform.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <qcustomplot.h>

#include <memory>

namespace
{

// Ten characters. typePoem commits them one at a time, which is where the 字数：10 in the expected
// chart title comes from.
const QString kPoem = QStringLiteral("春眠不觉晓处处闻啼鸟");

// Returns the text of the chart's label with the given object name. It returns the marker "<no
// chart>" when the window is null or has no such label, so a failed comparison prints a readable
// value instead of dereferencing null.
QString chartLabel(chart *window, const char *name)
{
    auto *l = window ? window->findChild<QLabel *>(QLatin1String(name)) : nullptr;
    return l ? l->text() : QStringLiteral("<no chart>");
}

} // namespace

// Each test gets a fresh session rig, a bare host widget and a menu bar that MenuBuilder fills
// with the two chart entries, and init creates the panel over them. The commands hash keeps the
// handlers the panel registers, keyed by name, so a test can invoke them the way the main window's
// dispatcher would.
class tst_ChartPanel : public QObject
{
    Q_OBJECT

    QTemporaryDir workDir;
    std::unique_ptr<SessionRig> rig;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<MenuBuilder> menus;
    std::unique_ptr<QMenuBar> bar;
    ChartPanel *panel = nullptr;
    QHash<QString, std::function<void(const QString &)>> commands;

    // Gives the first action the builder recorded under openChartSlot. value(0) yields null if no
    // such action exists.
    QAction *switchEntry() const { return menus->actions(QStringLiteral("openChartSlot")).value(0); }

    // Types the poem in one minute, as the completion tests do, and ends the session.
    void typePoem()
    {
        // The first character is committed before the clock jumps ahead. Each later character is
        // then typed as two keys and committed. The expected figures fit 18 keystrokes over 9
        // characters in 60 seconds: 18/60 = 0.30 and 18/9 = 2.00.
        rig->session->loadText(7, QStringLiteral("春晓"), kPoem);
        rig->commit(kPoem.left(1));
        rig->clock.advance(60000 - 93);
        for (int i = 1; i < kPoem.size(); ++i) {
            rig->keys({65, 32});
            rig->commit(kPoem.mid(i, 1));
        }
        // The verify below expects the session to count as finished once this clock tick has run.
        rig->clock.tick();
        QVERIFY(rig->session->isFinished());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        // Running inside the temporary directory makes relative paths written by the settings or
        // records land there, so nothing outlives the test case.
        QDir::setCurrent(workDir.path());
    }

    void init()
    {
        // The process-wide settings are reset so a flag set by an earlier test, such as
        // OpenChartFlag, cannot leak into this one.
        settings() = Settings();
        // The session reads the process-wide settings, as the main window's does.
        rig = std::make_unique<SessionRig>();
        // The records are loaded for the rig clock's date before the session is built on top of
        // them.
        rig->records->load(rig->clock.now().date());
        rig->session = std::make_unique<TypingSession>(settings(), *rig->records, rig->clock, rig->random,
                                                       rig->area, rig->clipboard, rig->boxes);
        rig->session->setHooks(&rig->hooks);
        // Any change to the fake typing area calls startSlot, as typing in the real window would.
        rig->area.onChanged = [this] { rig->session->startSlot(); };
        rig->session->setStartupText(QStringLiteral("快捷键介绍"), QStringLiteral("F3重打 F4载文"));
        rig->session->markWindowReady();

        window = std::make_unique<QWidget>();
        bar = std::make_unique<QMenuBar>();
        menus = std::make_unique<MenuBuilder>();
        // Each entry's name is the command name, and the panel finds its switch entry through the
        // same builder it is handed below.
        menus->fill(bar.get(),
                    {MenuEntry::menu(
                        QStringLiteral("功能"),
                        {MenuEntry::entry(QStringLiteral("启用曲线图"), QStringLiteral("openChartSlot")),
                         MenuEntry::entry(QStringLiteral("打开曲线图"), QStringLiteral("showChartSlot"))})});
        panel = new ChartPanel(*window, *rig->session, rig->boxes, *menus);
        commands.clear();
        // Each handler the panel offers is stored under its name. A repeated name replaces the
        // earlier handler.
        panel->registerCommands([this](const QString &name, std::function<void(const QString &)> handler) {
            commands.insert(name, std::move(handler));
        });
    }

    void cleanup()
    {
        // The window is released before the rig, so the session the panel was handed still exists
        // while the window's children go away.
        window.reset(); // closes and deletes an open chart
        rig.reset();
    }

    // trigger flips the check mark. Running the command with the entry's text then sets the flag
    // and relabels the entry. The flag survives a reset followed by loadSettings, which shows it
    // was written to storage. A direct openChartSlot call turns the flag off again without any
    // message box.
    void switchFlipsAndSaves()
    {
        QVERIFY(commands.contains(QStringLiteral("openChartSlot")));
        QVERIFY(switchEntry()->isCheckable());
        QVERIFY(!switchEntry()->isChecked());

        switchEntry()->trigger(); // the menu toggles the check mark before the command runs
        commands.value(QStringLiteral("openChartSlot"))(switchEntry()->text());
        QVERIFY(settings().OpenChartFlag);
        QCOMPARE(switchEntry()->text(), QStringLiteral("关闭曲线图"));
        QVERIFY(switchEntry()->isChecked());
        settings() = Settings();
        loadSettings();
        QVERIFY(settings().OpenChartFlag);

        panel->openChartSlot();
        QVERIFY(!settings().OpenChartFlag);
        QCOMPARE(switchEntry()->text(), QStringLiteral("启用曲线图"));
        QVERIFY(!switchEntry()->isChecked());
        QVERIFY(rig->boxes.infos.isEmpty());
    }

    // Committing two characters puts the session into typing. The switch is then refused with one
    // message, and the entry is unchecked and relabelled even though trigger had checked it.
    void switchRefusedWhileTyping()
    {
        rig->session->loadText(7, QStringLiteral("春晓"), kPoem);
        rig->commit(kPoem.left(2));
        switchEntry()->trigger();
        QVERIFY(switchEntry()->isChecked());
        panel->openChartSlot();
        QCOMPARE(rig->boxes.infos, QStringList{QStringLiteral("打字过程中无法进行此操作！")});
        QVERIFY(!settings().OpenChartFlag);
        QVERIFY(!switchEntry()->isChecked());
        QCOMPARE(switchEntry()->text(), QStringLiteral("启用曲线图"));
    }

    // With the flag off, showing the chart only gives a hint. No chart opens and nothing is
    // registered under "child".
    void openingNeedsTheSwitch()
    {
        panel->showChartSlot();
        QCOMPARE(rig->boxes.infos, QStringList{QStringLiteral("请先点击功能→启用曲线图开启该功能！")});
        QVERIFY(!panel->openChart());
        QVERIFY(!panel->child(QStringLiteral("child")));
    }

    // With the flag set directly, the chart opens empty and is registered as "child". After the
    // poem it holds three samples, and the first one equals the 9.00 speed shown in the title.
    void chartOpensEmptyAndFillsAtTheEnd()
    {
        settings().OpenChartFlag = true;
        panel->showChartSlot();
        chart *open = panel->openChart();
        QVERIFY(open);
        QVERIFY(open->isVisible());
        QCOMPARE(panel->child(QStringLiteral("child")), open);
        QCOMPARE(chartLabel(open, "labInfo"), QStringLiteral("共 0 条数据"));
        QCOMPARE(open->plot(0)->graph(0)->data()->size(), 0);

        typePoem();
        QCOMPARE(chartLabel(open, "lab_Title"),
                 QStringLiteral("标题：春晓 字数：10 速度：9.00 击键：0.30 码长：2.00"));
        // One sample per computation with a positive speed: the tick, the pause and the end.
        QCOMPARE(chartLabel(open, "labInfo"), QStringLiteral("共 3 条数据"));
        QCOMPARE(open->plot(0)->graph(0)->data()->size(), 3);
        QCOMPARE(open->plot(0)->graph(0)->data()->at(0)->value, 9.0);
    }

    // The showChartSlot command toggles the chart. A second call clears openChart at once, but the
    // chart object goes away only later, so QTRY_VERIFY waits for the QPointer to become null.
    void theEntryTogglesTheWindow()
    {
        settings().OpenChartFlag = true;
        typePoem();
        commands.value(QStringLiteral("showChartSlot"))(QString());
        QPointer<chart> first = panel->openChart();
        QVERIFY(first);
        // Opened after a finished session, it is filled at once.
        QCOMPARE(chartLabel(first, "labInfo"), QStringLiteral("共 3 条数据"));

        commands.value(QStringLiteral("showChartSlot"))(QString());
        QVERIFY(!panel->openChart());
        QTRY_VERIFY(first.isNull());

        commands.value(QStringLiteral("showChartSlot"))(QString());
        QPointer<chart> second = panel->openChart();
        QVERIFY(second);
        QCOMPARE(chartLabel(second, "labInfo"), QStringLiteral("共 3 条数据"));

        // Closed by its own button, it leaves the register too.
        second->findChild<QPushButton *>(QStringLiteral("btnMenu_Close"))->click();
        // The close button removes the chart from the register at once, while its deletion is
        // again awaited below.
        QVERIFY(!panel->child(QStringLiteral("child")));
        QTRY_VERIFY(second.isNull());
    }

    // A full frmMain is built on a null platform, with records kept in the temporary ini file.
    // Because the flag is set before construction, the switch entry starts checked and labelled
    // for closing. The speed button opens the chart, and running showChartSlot closes it again.
    void speedButtonOpensTheChart()
    {
        settings().OpenChartFlag = true;
        std::unique_ptr<Platform> platform = Platform::createNull();
        QSettings store(workDir.filePath(QStringLiteral("records.ini")), QSettings::IniFormat);
        TypingRecords records(store);
        frmMain main(*platform, records);
        QAction *entry = main.menus()->actions(QStringLiteral("openChartSlot")).value(0);
        QVERIFY(entry);
        QVERIFY(entry->isCheckable());
        QVERIFY(entry->isChecked());
        QCOMPARE(entry->text(), QStringLiteral("关闭曲线图"));
        main.findChild<QPushButton *>(QStringLiteral("speedBtn"))->click();
        QVERIFY(main.findChild<ChartPanel *>()->openChart());
        main.runCommand(QStringLiteral("showChartSlot"));
        QVERIFY(!main.findChild<ChartPanel *>()->openChart());
    }
};

QTEST_MAIN(tst_ChartPanel)
#include "tst_chartpanel.moc"
