/*
 * Checks SettingsDialogModel, the widget-free rules behind the settings dialog. It covers the list
 * of keys the dialog edits, by-name access through value and setValue, the page list, restoring
 * defaults, and listing code table files. The main cycle is forOpening, which makes a draft from
 * the stored Settings, then edits to the draft, then store. Store copies edited keys back and
 * returns whether the code table file name changed. allChanged builds a draft in which every
 * edited key differs from its default, so a test can see exactly which keys a call touched.
 */
#include "core/app/settingsdialogmodel.h"
#include "core/app/shortcuttable.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The settings dialog's rules: which keys it edits, restoring defaults, what OK stores.
class TestSettingsDialogModel : public QObject
{
    Q_OBJECT

    // Every edited key set to a value that differs from its default.
    static Settings allChanged()
    {
        Settings s;
        // Changes each key by the type of its default: bools are flipped, ints get 7 added (Fanye
        // 500 becomes 507), and anything else gets "x" appended to its text form. setValue
        // converts that text back to the key's type.
        for (const QString &key : SettingsDialogModel::editedKeys()) {
            // The default comes from a fresh Settings rather than from s, so keys already set
            // earlier in the loop do not matter.
            const QVariant def = SettingsDialogModel::value(Settings(), key);
            switch (def.userType()) {
            case QMetaType::Bool:
                SettingsDialogModel::setValue(s, key, !def.toBool());
                break;
            case QMetaType::Int:
                SettingsDialogModel::setValue(s, key, def.toInt() + 7);
                break;
            default:
                SettingsDialogModel::setValue(s, key, QString(def.toString() + QStringLiteral("x")));
            }
        }
        return s;
    }

private slots:
    // Edited keys must be unique, each must name a real setting (a valid QVariant), and every
    // shortcut row's key must be among them. Keys of other windows must be absent, and an unknown
    // name yields an invalid QVariant.
    void everyEditedKeyIsASettingOnce()
    {
        const QStringList keys = SettingsDialogModel::editedKeys();
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        for (const QString &key : keys)
            QVERIFY2(SettingsDialogModel::value(Settings(), key).isValid(), qPrintable(key));
        for (const ShortcutRow &r : ShortcutTable::rows())
            QVERIFY2(keys.contains(r.key), qPrintable(r.key));
        // Window geometry, skin and publisher keys belong to other windows.
        for (const char *foreign : {"Style", "X", "Width", "Zdname", "Fwzs", "Uploadcj", "Mabiao"})
            QVERIFY2(!keys.contains(QLatin1String(foreign)), foreign);
        QVERIFY(!SettingsDialogModel::value(Settings(), QStringLiteral("NoSuchKey")).isValid());
    }

    // navigationCaption wraps the current page's name in brackets with an arrow and leaves other
    // pages plain.
    void pagesInNavigationOrder()
    {
        QStringList names, buttons;
        for (const SettingPage &p : SettingsDialogModel::pages()) {
            names << p.name;
            buttons << p.button;
        }
        QCOMPARE(names,
                 QStringList({"基本设置", "成绩栏", "快捷键设置", "跟打设置", "声音设置", "高级设置"}));
        QCOMPARE(buttons,
                 QStringList({"btnJiben", "btnChengji", "btnKuaijie", "btnGenda", "btnTingda", "btnGaoji"}));
        QCOMPARE(SettingsDialogModel::navigationCaption(QStringLiteral("成绩栏"), true),
                 QStringLiteral("【成绩栏】→"));
        QCOMPARE(SettingsDialogModel::navigationCaption(QStringLiteral("成绩栏"), false),
                 QStringLiteral("成绩栏"));
    }

    // setValue converts to the field's type, for example text "321" to int 321, and returns false
    // for a name it does not know.
    void setValueConvertsToTheKeyType()
    {
        Settings s;
        QVERIFY(SettingsDialogModel::setValue(s, QStringLiteral("Fanye"), QStringLiteral("321")));
        QCOMPARE(s.Fanye, 321);
        QVERIFY(SettingsDialogModel::setValue(s, QStringLiteral("Gdqs"), true));
        QCOMPARE(s.Gdqs, true);
        QVERIFY(SettingsDialogModel::setValue(s, QStringLiteral("Per"), QStringLiteral("小美")));
        QCOMPARE(s.Per, QStringLiteral("小美"));
        QVERIFY(!SettingsDialogModel::setValue(s, QStringLiteral("NoSuchKey"), 1));
    }

    // The draft first gets a shortcut conflict, Kjfx on CTRL+S, so the later hasConflict check
    // shows the restore also cleared it. Style and Width are not edited keys and must keep the
    // draft's values.
    void restoreDefaultsResetsEditedKeysOnly()
    {
        Settings draft = allChanged();
        draft.Style = QStringLiteral("blue");
        draft.Width = 1000;
        draft.Kjfx = QStringLiteral("CTRL+S");
        QVERIFY(ShortcutTable::hasConflict(draft));

        const Settings restored = SettingsDialogModel::withDefaults(draft);
        for (const QString &key : SettingsDialogModel::editedKeys())
            QCOMPARE(SettingsDialogModel::value(restored, key), SettingsDialogModel::value(Settings(), key));
        QCOMPARE(restored.Kjlx, QStringLiteral("CTRL+L"));
        QCOMPARE(restored.Kjzt, QStringLiteral("Return"));
        QCOMPARE(restored.BianMa, QStringLiteral("86.txt"));
        QCOMPARE(restored.Gdyslim, 350);
        QVERIFY(!ShortcutTable::hasConflict(restored));
        // Keys of other windows keep the draft's values.
        QCOMPARE(restored.Style, QStringLiteral("blue"));
        QCOMPARE(restored.Width, 1000);
    }

    // changed is true only when BianMa differs from the stored one. The comparison is
    // case-sensitive, so "86.TXT" counts as a change, while a change to Fanye alone does not.
    void okReportsACodeTableChange_data()
    {
        QTest::addColumn<QString>("bianMa");
        QTest::addColumn<int>("fanye");
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing") << "86.txt" << 500 << false;
        QTest::newRow("only the table") << "98.txt" << 500 << true;
        QTest::newRow("another value") << "86.txt" << 300 << false;
        QTest::newRow("both") << "98.txt" << 300 << true;
        QTest::newRow("case differs") << "86.TXT" << 500 << true;
    }
    void okReportsACodeTableChange()
    {
        QFETCH(QString, bianMa);
        QFETCH(int, fanye);
        QFETCH(bool, changed);
        Settings stored;
        // The stored BianMa starts at its default "86.txt", so the "nothing" row leaves it
        // unchanged.
        Settings draft = SettingsDialogModel::forOpening(stored);
        draft.BianMa = bianMa;
        draft.Fanye = fanye;
        QCOMPARE(SettingsDialogModel::store(draft, stored), changed);
        QCOMPARE(stored.BianMa, bianMa);
        QCOMPARE(stored.Fanye, fanye);
        // A second OK with the same values changes nothing more.
        QCOMPARE(SettingsDialogModel::store(SettingsDialogModel::forOpening(stored), stored), false);
    }

    // Style and Zdname are set in both stored and draft to tell them apart; they are not edited
    // keys, so the stored values must remain.
    void okStoresEditedKeysOnly()
    {
        Settings stored;
        stored.Style = QStringLiteral("blue");
        stored.Zdname = QStringLiteral("唐诗");
        Settings draft = allChanged();
        draft.Style = QStringLiteral("red");
        draft.Zdname = QStringLiteral("宋词");
        SettingsDialogModel::store(draft, stored);
        for (const QString &key : SettingsDialogModel::editedKeys()) {
            // These two are skipped because store escapes them, so their stored text can differ
            // from the draft's.
            if (key == QLatin1String("ShuRuFa") || key == QLatin1String("Jpname"))
                continue;
            QCOMPARE(SettingsDialogModel::value(stored, key), SettingsDialogModel::value(draft, key));
        }
        QCOMPARE(stored.Kjsw, draft.Kjsw); // the competition key is stored like the others
        QCOMPARE(stored.Style, QStringLiteral("blue"));
        QCOMPARE(stored.Zdname, QStringLiteral("唐诗"));
    }

    // store HTML-escapes ShuRuFa and Jpname, and text that already looks like an entity is escaped
    // again: "&amp;" becomes "&amp;amp;". forOpening reverses this, while QianMing is kept as
    // typed.
    void namesAreStoredEscapedAndStable_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("ampersand") << "五笔&拼音"
                                   << "五笔&amp;拼音";
        QTest::newRow("markup") << "<b>86</b>"
                                << "&lt;b&gt;86&lt;/b&gt;";
        QTest::newRow("quote") << "\"G80\""
                               << "&quot;G80&quot;";
        QTest::newRow("typed entity") << "&amp;"
                                      << "&amp;amp;";
        QTest::newRow("plain") << "小鹤音形"
                               << "小鹤音形";
        QTest::newRow("empty") << ""
                               << "";
    }
    void namesAreStoredEscapedAndStable()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Settings values;
        Settings draft = SettingsDialogModel::forOpening(values);
        draft.ShuRuFa = typed;
        draft.Jpname = typed;
        draft.QianMing = typed;
        SettingsDialogModel::store(draft, values);
        QCOMPARE(values.ShuRuFa, stored);
        QCOMPARE(values.Jpname, stored);
        QCOMPARE(values.QianMing, typed); // the signature is stored as typed

        // Reopening shows what was typed, and OK without a change stores the same text again.
        const Settings reopened = SettingsDialogModel::forOpening(values);
        QCOMPARE(reopened.ShuRuFa, typed);
        QCOMPARE(reopened.Jpname, typed);
        // Two more open-and-store rounds must leave the stored text as it was, so the escaping
        // never builds up across repeated OKs.
        SettingsDialogModel::store(reopened, values);
        SettingsDialogModel::store(SettingsDialogModel::forOpening(values), values);
        QCOMPARE(values.ShuRuFa, stored);
        QCOMPARE(values.Jpname, stored);
    }

    // forOpening shows a stored 0 as 5 for Spd, Pit and Vol and passes other values through.
    // Because store writes the draft back, OK turns a stored 0 into 5.
    void silentVoiceValuesOpenAsFive_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("zero") << 0 << 5;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("nine") << 9 << 9;
    }
    void silentVoiceValuesOpenAsFive()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        Settings values;
        values.Spd = stored;
        values.Pit = stored;
        values.Vol = stored;
        values.PlayDelay = 0; // not a voice value: 0 stays
        const Settings draft = SettingsDialogModel::forOpening(values);
        QCOMPARE(draft.Spd, shown);
        QCOMPARE(draft.Pit, shown);
        QCOMPARE(draft.Vol, shown);
        QCOMPARE(draft.PlayDelay, 0);
        SettingsDialogModel::store(draft, values);
        QCOMPARE(values.Spd, shown);
    }

    // Only regular files ending in ".txt" count: note.md, a file named just "txt" and the
    // directory sub.txt are left out. Sorting ignores case, so A, b and C interleave after 98. A
    // folder that does not exist gives an empty list.
    void codeTableFilesSortedIgnoringCase()
    {
        QTemporaryDir dir;
        for (const char *name : {"b.txt", "A.txt", "C.txt", "98.txt", "note.md", "txt"}) {
            QFile f(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub.txt")));
        QCOMPARE(SettingsDialogModel::codeTableFiles(dir.path()),
                 QStringList({"98.txt", "A.txt", "b.txt", "C.txt"}));
        QCOMPARE(SettingsDialogModel::codeTableFiles(dir.filePath(QStringLiteral("missing"))), QStringList());
    }

    void unescapeReversesEscape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("all") << "<a href=\"x\">&</a>";
        QTest::newRow("entity text") << "&amp;lt;";
        QTest::newRow("chinese") << "五笔";
    }
    // htmlUnescaped must invert QString::toHtmlEscaped, including on input that already contains
    // entity text.
    void unescapeReversesEscape()
    {
        QFETCH(QString, text);
        QCOMPARE(SettingsDialogModel::htmlUnescaped(text.toHtmlEscaped()), text);
    }
};

QTEST_GUILESS_MAIN(TestSettingsDialogModel)
#include "tst_settingsdialogmodel.moc"
