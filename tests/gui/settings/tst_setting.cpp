/*
 * Drives the Setting dialog through its widgets, found by object names equal to the settings keys.
 * It checks the global settings() values, the file at SettingsStore::path() and the signals the
 * dialog emits. Each test starts from a default Settings and no settings file, inside a temporary
 * working directory that holds a 编码文件 folder. Helpers enter values the way a user would and read
 * values back from the saved file. Another helper confirms the frmMessageBox error boxes that
 * modal calls raise, counts them and keeps the last message.
 */
#include "core/app/settingsdialogmodel.h"
#include "core/app/settingsstore.h"
#include "gui/settings/setting.h"
#include "gui/settings/switchbutton.h"
#include "gui/shell/frmmessagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The settings dialog: what it shows, what OK and "恢复默认" do, and the shortcut conflict guard.
class TestSetting : public QObject
{
    Q_OBJECT

private:
    // Made the current directory in initTestCase and kept for the whole run, so the dialog finds
    // 编码文件 and the settings file lands here.
    QTemporaryDir workDir;
    // Counts the boxes that confirmErrorBoxes closed; init sets it back to 0 before each test.
    int errorBoxes = 0;
    QString lastError;

    // Confirms the error box that a modal call shows next, counting it.
    void confirmErrorBoxes()
    {
        // A zero timer runs inside the nested event loop of the modal box. If no visible box
        // exists yet, the lambda schedules itself again, so each call waits for one box and closes
        // one box.
        QTimer::singleShot(0, this, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<frmMessageBox *>(w);
                if (box && box->isVisible()) {
                    ++errorBoxes;
                    lastError = box->findChild<QLabel *>(QStringLiteral("labInfo"))->text();
                    // done(1) ends the box's own exec, which lets the modal call that opened it
                    // return.
                    box->done(1);
                    return;
                }
            }
            confirmErrorBoxes();
        });
    }

    static void click(Setting &dialog, const char *name)
    {
        // QVERIFY in a helper returns only from the helper; the failure is still recorded for the
        // test.
        auto *button = dialog.findChild<QAbstractButton *>(QLatin1String(name));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Puts a value into the control of a key the way the user would.
    static void enter(Setting &dialog, const QString &key, const QVariant &value)
    {
        QWidget *control = dialog.findChild<QWidget *>(key);
        QVERIFY2(control, qPrintable(key));
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            // Chinese text cannot be typed as key clicks.
            edit->selectAll();
            // insert replaces the selected text, so the old value is overwritten instead of
            // appended to.
            edit->insert(value.toString());
        } else if (auto *toggle = qobject_cast<SwitchButton *>(control)) {
            // A SwitchButton flips on every click, so it is clicked only when its state differs
            // from the wanted one.
            if (toggle->isOn() != value.toBool())
                QTest::mouseClick(toggle, Qt::LeftButton);
        } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
            check->setChecked(value.toBool());
        } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
            // Typing and then leaving with Tab makes the spin box judge the text as a user edit. A
            // value it refuses is dropped: in the Gdyslim row, 100 leaves the 350 it had.
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, value.toString());
            QTest::keyClick(spin, Qt::Key_Tab);
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            // An int QVariant picks by index, anything else by text. The KongGe row passes 1 and
            // picks index 1; the Gdhq row passes a text.
            if (value.userType() == QMetaType::Int)
                combo->setCurrentIndex(value.toInt());
            else
                combo->setCurrentText(value.toString());
        }
    }

    static QVariant savedValue(const QString &key)
    {
        // A fresh Settings is read from the file, so the result shows what was saved and not what
        // is in memory. A missing or unreadable file gives an invalid QVariant, whose toString is
        // empty.
        Settings fromFile;
        if (!fromFile.load(SettingsStore::path()))
            return QVariant();
        return SettingsDialogModel::value(fromFile, key);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        QDir::setCurrent(workDir.path());
        QVERIFY(QDir().mkdir(QStringLiteral("编码文件")));
        // Empty files are enough, because only the names are checked. The combo later lists the
        // four .txt files and leaves out readme.md.
        for (const char *name : {"98.txt", "86.txt", "b.txt", "A.txt", "readme.md"}) {
            QFile f(QStringLiteral("编码文件/") + QString::fromUtf8(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    void init()
    {
        // settings() is shared by the dialog and every test. It is reset and the file removed so
        // that values and savedValue see only what the current test writes.
        settings() = Settings();
        QFile::remove(SettingsStore::path());
        errorBoxes = 0;
    }

    void opensOnTheBasicPageWithTheStoredValues()
    {
        settings().Fanye = 321;
        // A stored 0 is shown as 5 in the spin box.
        settings().Spd = 0;
        settings().Vol = 8;
        // Index 2 is shown as "不统计空格".
        settings().KongGe = 2;
        // The stored text holds &amp;, and the line edit shows the unescaped 五笔&拼音.
        settings().ShuRuFa = QStringLiteral("五笔&amp;拼音");
        settings().BianMa = QStringLiteral("98.txt");
        settings().Bgm = false;
        settings().Per = QStringLiteral("小美");
        Setting dialog;
        QVERIFY(dialog.isModal());
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog.findChild<QStackedWidget *>()->currentIndex(), 0);
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnJiben"))->text(),
                 QStringLiteral("【基本设置】→"));
        QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("Fanye"))->value(), 321);
        QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("Spd"))->value(), 5);
        QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("Vol"))->value(), 8);
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("KongGe"))->currentText(),
                 QStringLiteral("不统计空格"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("ShuRuFa"))->text(),
                 QStringLiteral("五笔&拼音"));
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("Per"))->currentText(), QStringLiteral("小美"));
        QVERIFY(!dialog.findChild<SwitchButton *>(QStringLiteral("Bgm"))->isOn());
        auto *table = dialog.findChild<QComboBox *>(QStringLiteral("BianMa"));
        QStringList items;
        for (int i = 0; i < table->count(); ++i)
            items << table->itemText(i);
        QCOMPARE(items, QStringList({"86.txt", "98.txt", "A.txt", "b.txt"}));
        QCOMPARE(table->currentText(), QStringLiteral("98.txt"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Kjlb"))->toolTip(),
                 QStringLiteral("全局快捷键，重启软件后才能注销之前的快捷键。"));
    }

    // Each row names a page button, the stack index it should show and one key whose control lives
    // on that page. The basic page comes last so that moving back to index 0 is checked too.
    void navigationShowsOnePage_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("someKey");
        QTest::newRow("成绩栏") << "btnChengji" << 1 << "Peakvalue";
        QTest::newRow("快捷键设置") << "btnKuaijie" << 2 << "Kjsj";
        QTest::newRow("跟打设置") << "btnGenda" << 3 << "Gdyslim";
        QTest::newRow("声音设置") << "btnTingda" << 4 << "PlayDelay";
        QTest::newRow("高级设置") << "btnGaoji" << 5 << "Jsmstime";
        QTest::newRow("基本设置") << "btnJiben" << 0 << "Jpname";
    }
    void navigationShowsOnePage()
    {
        QFETCH(QString, button);
        QFETCH(int, page);
        QFETCH(QString, someKey);
        Setting dialog;
        dialog.show();
        // Every row's click moves away from page 5, except the 高级设置 row, which checks that
        // clicking the current page's button keeps it shown.
        click(dialog, "btnGaoji"); // start somewhere else
        click(dialog, button.toLatin1().constData());
        auto *stack = dialog.findChild<QStackedWidget *>();
        QCOMPARE(stack->currentIndex(), page);
        QVERIFY(dialog.findChild<QWidget *>(someKey)->isVisible());
        for (const SettingPage &p : SettingsDialogModel::pages()) {
            // Only the button of the shown page is wrapped as 【name】→; every other button shows
            // its plain name.
            const QString expected =
                p.button == button ? QStringLiteral("【") + p.name + QStringLiteral("】→") : p.name;
            QCOMPARE(dialog.findChild<QPushButton *>(p.button)->text(), expected);
        }
    }

    void switchButtonFlipsOnEveryClick()
    {
        SwitchButton toggle;
        QVERIFY(toggle.isOn());
        QCOMPARE(toggle.size(), QSize(87, 28));
        QCOMPARE(toggle.focusPolicy(), Qt::NoFocus);
        QVERIFY(toggle.styleSheet().contains(QLatin1String("btncheckon.png")));
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QVERIFY(!toggle.isOn());
        QVERIFY(toggle.styleSheet().contains(QLatin1String("btncheckoff.png")));
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QVERIFY(toggle.isOn());
        // ChangeOnOff sets the state directly, without a click.
        toggle.ChangeOnOff(false);
        QVERIFY(!toggle.isOn());
    }

    // entered is what the user puts into the control, and stored is what settings() and the file
    // hold after OK. codeTableChanged is the bool that the setting signal carries, which is true
    // only in the BianMa row.
    void okStoresSavesAndTellsTheWindow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("entered");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("codeTableChanged");
        // For ShuRuFa an entered & is stored as &amp;, while QianMing in the next row keeps a&b as
        // typed.
        QTest::newRow("text, escaped")
            << "ShuRuFa" << QVariant("五笔&拼音") << QVariant("五笔&amp;拼音") << false;
        QTest::newRow("text, as typed") << "QianMing" << QVariant("a&b") << QVariant("a&b") << false;
        QTest::newRow("toggle") << "BianMa2" << QVariant(true) << QVariant(true) << false;
        QTest::newRow("result field") << "Daci" << QVariant(false) << QVariant(false) << false;
        QTest::newRow("spin box") << "Fanye" << QVariant(321) << QVariant(321) << false;
        // A typed value below 200 is refused; the spin box keeps the value it had.
        QTest::newRow("send delay below 200") << "Gdyslim" << QVariant(100) << QVariant(350) << false;
        QTest::newRow("send delay") << "Gdyslim" << QVariant(1200) << QVariant(1200) << false;
        QTest::newRow("index combo") << "KongGe" << QVariant(1) << QVariant(1) << false;
        QTest::newRow("text combo") << "Gdhq" << QVariant("载入文本") << QVariant("载入文本") << false;
        QTest::newRow("check box") << "Cypm" << QVariant(false) << QVariant(false) << false;
        QTest::newRow("shortcut") << "Kjcd" << QVariant("CTRL+F3") << QVariant("CTRL+F3") << false;
        QTest::newRow("competition shortcut")
            << "Kjsw" << QVariant("SHIFT+F6") << QVariant("SHIFT+F6") << false;
        QTest::newRow("code table") << "BianMa" << QVariant("A.txt") << QVariant("A.txt") << true;
    }
    void okStoresSavesAndTellsTheWindow()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, entered);
        QFETCH(QVariant, stored);
        QFETCH(bool, codeTableChanged);
        Setting dialog;
        QList<bool> received;
        int storedSignals = 0;
        // The signal passes a bool by reference, and its value says whether the code table
        // changed.
        connect(&dialog, &Setting::setting, this, [&received](bool &changed) { received << changed; });
        connect(&dialog, &Setting::stored, this, [&storedSignals, &received] {
            QVERIFY(received.isEmpty()); // the names go out before the window re-applies
            ++storedSignals;
        });
        dialog.show();
        // The page that holds the key is opened first, so its control is visible and the spin box
        // can take focus and key clicks.
        for (const SettingPage &page : SettingsDialogModel::pages()) {
            for (const SettingRow &row : page.rows) {
                for (const SettingField &field : row.fields) {
                    if (field.key == key)
                        click(dialog, page.button.toLatin1().constData());
                }
            }
        }
        enter(dialog, key, entered);
        click(dialog, "btnOk");
        // One OK gives exactly one setting emission, with the changed flag expected for this row.
        QCOMPARE(received, QList<bool>({codeTableChanged}));
        QCOMPARE(storedSignals, 1);
        // Values are compared as strings, so ints, bools and texts all compare the same way in
        // memory and in the file.
        QCOMPARE(SettingsDialogModel::value(settings(), key).toString(), stored.toString());
        QCOMPARE(savedValue(key).toString(), stored.toString());
        QVERIFY(!dialog.isVisible());
        // A result of 1 is what the dialog reports for an accepted OK.
        QCOMPARE(dialog.result(), 1);
        // Nothing else moved.
        for (const QString &other : SettingsDialogModel::editedKeys()) {
            if (other != key)
                QCOMPARE(SettingsDialogModel::value(settings(), other),
                         SettingsDialogModel::value(Settings(), other));
        }
    }

    void restoreDefaultsThenCloseChangesNothing()
    {
        settings().Fanye = 321;
        settings().Kjlx = QStringLiteral("CTRL+K");
        settings().Gdqs = true;
        settings().Per = QStringLiteral("小美");
        settings().BianMa = QStringLiteral("98.txt");
        // The file is saved first so that its bytes can be compared after the dialog closes.
        QVERIFY(saveSettings());
        QFile file(SettingsStore::path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        const Settings values = settings();

        Setting dialog;
        int signals_ = 0;
        connect(&dialog, &Setting::setting, this, [&signals_](bool &) { ++signals_; });
        dialog.show();
        // "恢复默认" only fills the controls with defaults; nothing is stored until OK.
        click(dialog, "btnMoren");
        QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("Fanye"))->value(), 500);
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Kjlx"))->text(), QStringLiteral("CTRL+L"));
        QVERIFY(!dialog.findChild<SwitchButton *>(QStringLiteral("Gdqs"))->isOn());
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("Per"))->currentText(), QStringLiteral("小竹"));
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("BianMa"))->currentText(),
                 QStringLiteral("86.txt"));
        // controlValues reads the controls back, so every edited key is checked against the
        // defaults, not just the five above.
        const Settings shown = dialog.controlValues();
        for (const QString &key : SettingsDialogModel::editedKeys())
            QCOMPARE(SettingsDialogModel::value(shown, key), SettingsDialogModel::value(Settings(), key));

        click(dialog, "btnClose");
        QVERIFY(!dialog.isVisible());
        // Closing emits no setting signal, and the in-memory values and the file bytes stay as
        // saved.
        QCOMPARE(signals_, 0);
        for (const QString &key : SettingsDialogModel::editedKeys())
            QCOMPARE(SettingsDialogModel::value(settings(), key), SettingsDialogModel::value(values, key));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void collidingKeysKeepTheDialogOpen()
    {
        Setting dialog;
        dialog.show();
        click(dialog, "btnKuaijie");
        // In this test CTRL+S clashes with another shortcut, while CTRL+P later does not.
        enter(dialog, QStringLiteral("Kjfx"), QStringLiteral("CTRL+S"));
        // The confirmation is armed before the click, because the box is modal and the click does
        // not return until the box is closed.
        confirmErrorBoxes();
        click(dialog, "btnOk");
        QCOMPARE(errorBoxes, 1);
        QCOMPARE(lastError, QStringLiteral("快捷键冲突！"));
        QVERIFY(dialog.isVisible());
        // The keys are stored already.
        QCOMPARE(settings().Kjfx, QStringLiteral("CTRL+S"));
        QCOMPARE(savedValue(QStringLiteral("Kjfx")).toString(), QStringLiteral("CTRL+S"));

        // Closing without storing still finds the stored collision.
        confirmErrorBoxes();
        // Escape and the title-bar close button each check the stored keys again and show one box
        // while the clash remains.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(errorBoxes, 2);
        QVERIFY(dialog.isVisible());
        confirmErrorBoxes();
        click(dialog, "btnMenu_Close");
        QCOMPARE(errorBoxes, 3);
        QVERIFY(dialog.isVisible());

        enter(dialog, QStringLiteral("Kjfx"), QStringLiteral("CTRL+P"));
        // With the clash gone, OK shows no box and closes the dialog, and the count stays at 3.
        click(dialog, "btnOk");
        QCOMPARE(errorBoxes, 3);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(settings().Kjfx, QStringLiteral("CTRL+P"));
    }

    void storedSendDelayBelow200IsRaised()
    {
        // The spin box shows at least 200, and OK then stores 200.
        settings().Gdyslim = 0; // a file without the key
        Setting dialog;
        QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("Gdyslim"))->value(), 200);
        dialog.show();
        click(dialog, "btnOk");
        QCOMPARE(settings().Gdyslim, 200);
    }

    void unknownStoredChoiceIsKept()
    {
        // A name that is not among the listed files stays as the combo text, and OK keeps it and
        // reports no code-table change.
        settings().BianMa = QStringLiteral("gone.txt");
        Setting dialog;
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("BianMa"))->currentText(),
                 QStringLiteral("gone.txt"));
        // Starting at true lets the check see a false that the signal sent.
        bool changed = true;
        connect(&dialog, &Setting::setting, this, [&changed](bool &c) { changed = c; });
        dialog.show();
        click(dialog, "btnOk");
        QVERIFY(!changed);
        QCOMPARE(settings().BianMa, QStringLiteral("gone.txt"));
    }
};

QTEST_MAIN(TestSetting)
#include "tst_setting.moc"
