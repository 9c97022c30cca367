// 练习 › 薄弱字词练习 in the real main window: the due items load into the reference area under the
// drill's title; with nothing due a box says so and names the next day.
#include "core/app/datafolder.h"
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/history/drillstore.h"
#include "core/history/drilltext.h"
#include "core/history/practicehistory.h"
#include "core/session/typingsession.h"
#include "gui/main/drillpanel.h"
#include "gui/main/frmmain.h"
#include "gui/main/menubuilder.h"
#include "platform/platform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace
{
// Only text, box and due vary between the tests; lastDay is set to the day before due, and misses
// is fixed at 1.
DrillItem item(const QString &text, int box, const QDate &due)
{
    DrillItem i;
    i.text = text;
    i.box = box;
    i.due = due;
    i.lastDay = due.addDays(-1);
    i.misses = 1;
    return i;
}
} // namespace

// Registering DrillItem lets QVector<DrillItem> be used as a QTest data column.
Q_DECLARE_METATYPE(DrillItem)

class TestDrillPanel : public QObject
{
    Q_OBJECT

    QTemporaryDir workDir;
    std::unique_ptr<Platform> platform = Platform::createNull();
    // recordStore is declared before records, so it is destroyed after the TypingRecords built
    // over it.
    std::unique_ptr<QSettings> recordStore;
    std::unique_ptr<TypingRecords> records;

    /// Replaces the schedule the window will find in its history.
    static void storeSchedule(const QVector<DrillItem> &items)
    {
        PracticeHistory history;
        // The schedule goes into the history database at DataFolder's CONFIG path, where the
        // window reads it.
        QVERIFY(history.open(DataFolder::filePath(QStringLiteral("CONFIG/history.sqlite"))));
        QVERIFY(DrillStore(history).save(items));
    }

    /// The whole screen, for a look, when MZ_SCREENSHOT_DIR names a folder (run under tests/with-xvfb).
    static void screenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("MZ_SCREENSHOT_DIR");
        // Nothing happens when the variable is unset or there is no primary screen. grabWindow(0)
        // captures the whole screen.
        if (!folder.isEmpty() && QGuiApplication::primaryScreen())
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + name + ".png");
    }

    /// Chooses 练习 › 薄弱字词练习 as the user would.
    static void chooseDrill(frmMain &window)
    {
        QMenu *practice = window.menus()->menu(QStringLiteral("练习"));
        QVERIFY(practice);
        QAction *entry = nullptr;
        // Actions are matched by exact text; if several match, the last one wins.
        for (QAction *action : practice->actions()) {
            if (action->text() == QStringLiteral("薄弱字词练习"))
                entry = action;
        }
        QVERIFY(entry);
        // A disabled entry would make trigger do nothing, so the test checks it first.
        QVERIFY(entry->isEnabled());
        entry->trigger();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        QDir::setCurrent(workDir.path());
        // The CONFIG folder is created under the temporary working directory before any window or
        // history is opened.
        QVERIFY(QDir().mkpath(QStringLiteral("CONFIG")));
        recordStore = std::make_unique<QSettings>(workDir.filePath(QStringLiteral("records.ini")),
                                                  QSettings::IniFormat);
        records = std::make_unique<TypingRecords>(*recordStore);
    }
    // The global settings are reset so that each test starts from the defaults.
    void init() { settings() = Settings(); }

    void theDueItemsLoadIntoTheReferenceArea()
    {
        const QDate today = QDate::currentDate();
        // 眠 was due yesterday, 啼鸟 is due today and 晓 is due in four days, so only the first two
        // are due.
        storeSchedule({item(QStringLiteral("眠"), 1, today.addDays(-1)),
                       item(QStringLiteral("啼鸟"), 2, today),
                       item(QStringLiteral("晓"), 3, today.addDays(4))});
        frmMain window(*platform, *records);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        chooseDrill(window);
        const QString reference = window.findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText();
        QCOMPARE(reference.count(QStringLiteral("眠")), 3);
        QCOMPARE(reference.count(QStringLiteral("啼鸟")), 3);
        QVERIFY2(!reference.contains(QStringLiteral("晓")), qPrintable(reference)); // not due yet
        // Each due item appears three times: 3×1 + 3×2 = 9 characters. That leaves no room for
        // anything else in the reference area.
        QCOMPARE(reference.size(), 9);
        QCOMPARE(window.session()->currentText().title, DrillText::title);
        const QList<QLabel *> labels = window.findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel *label) {
            return label->text() == QStringLiteral("标题: 薄弱字词练习");
        }));
        screenshot(QStringLiteral("drill-loaded"));
    }

    void withNothingDueABoxSaysSo_data()
    {
        QTest::addColumn<QVector<DrillItem>>("items");
        QTest::addColumn<QString>("message");
        const QDate later = QDate::currentDate().addDays(2);
        // An empty schedule has no next day, so its expected text is built from an invalid date
        // and a count of 0.
        QTest::newRow("empty schedule") << QVector<DrillItem>() << DrillPanel::nothingDueMessage(QDate(), 0);
        // Two items are due on the same later day and one three days after that. The message names
        // the earliest day and counts only the 2 items due then.
        QTest::newRow("due later") << QVector<DrillItem>{item(QStringLiteral("眠"), 2, later),
                                                         item(QStringLiteral("啼"), 2, later),
                                                         item(QStringLiteral("晓"), 3, later.addDays(3))}
                                   << QStringLiteral("今天没有到期的薄弱字词，下次练习：%1（2个字词）。")
                                          .arg(later.toString(QStringLiteral("yyyy-MM-dd")));
    }
    void withNothingDueABoxSaysSo()
    {
        QFETCH(QVector<DrillItem>, items);
        QFETCH(QString, message);
        storeSchedule(items);
        frmMain window(*platform, *records);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString before = window.findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText();
        QString shown;
        // The zero-delay call runs inside the modal box's own event loop, after chooseDrill has
        // opened the box. Accepting the box lets chooseDrill return.
        QTimer::singleShot(0, [&shown] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QDialog *>(w);
                // Only a visible modal dialog counts, so the main window and any hidden top-level
                // widget are passed over.
                if (!box || !box->isVisible() || !box->isModal())
                    continue;
                if (auto *info = box->findChild<QLabel *>(QStringLiteral("labInfo")))
                    shown = info->text();
                if (QTest::qWaitForWindowExposed(box))
                    screenshot(QStringLiteral("drill-none"));
                box->accept();
                return;
            }
        });
        chooseDrill(window);
        QCOMPARE(shown, message);
        QVERIFY(shown.contains(QStringLiteral("薄弱字词")));
        // The current text stays.
        QCOMPARE(window.findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText(), before);
        // The session's title has not switched to the drill.
        QVERIFY(window.session()->currentText().title != DrillText::title);
    }
};

QTEST_MAIN(TestDrillPanel)
#include "tst_drillpanel.moc"
