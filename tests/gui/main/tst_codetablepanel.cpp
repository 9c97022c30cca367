// The code table commands of the main window that open windows: 字根练习 opens a new drill each time,
// on the window's own settings.
#include "core/app/settings.h"
#include "gui/codetable/zigen.h"
#include "gui/main/codetablepanel.h"
#include "gui/main/panelrig.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

class TestCodeTablePanel : public QObject
{
    Q_OBJECT

private slots:
    void radicalPracticeOpensANewWindowEachTime()
    {
        PanelRig rig;
        auto *panel = new CodeTablePanel(*rig.context);
        panel->registerCommands(rig.context->commands);
        QVERIFY(rig.commands.contains(QStringLiteral("zgSlot")));
        Settings &values = rig.session.settings;
        values.Zgver = QStringLiteral("98");
        values.Pra = QStringLiteral("错字收集");
        values.Wro2 = QStringLiteral("s木.png|");

        rig.run(QStringLiteral("zgSlot"));
        rig.run(QStringLiteral("zgSlot"));
        const QList<zigen *> windows = rig.widget()->findChildren<zigen *>();
        QCOMPARE(windows.size(), 2);
        QVERIFY(windows.at(0) != windows.at(1));
        for (zigen *window : windows) {
            QVERIFY(window->isVisible());
            QVERIFY(window->isWindow());
            // The drill practises the collection the window's settings hold.
            QCOMPARE(window->drill().items(), QStringList{QStringLiteral("s木.png")});
            QCOMPARE(window->findChild<QLabel *>(QStringLiteral("zglabel"))->text(),
                     QStringLiteral("字根数:1个"));
        }
        QPointer<zigen> first = windows.at(0);
        first->close();
        QTRY_VERIFY(!first);
        QCOMPARE(rig.widget()->findChildren<zigen *>().size(), 1);
    }
};

QTEST_MAIN(TestCodeTablePanel)
#include "tst_codetablepanel.moc"
