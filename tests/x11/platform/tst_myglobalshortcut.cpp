#include "core/platform/globalhotkey.h"
#include "platform/myglobalshortcut.h"
#include "platform/x11/x11globalhotkey.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace
{
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
} // namespace

class tst_MyGlobalShortCut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(hotkeys_.isOpen()); }

    void keyText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");

        QTest::newRow("boss key default") << "ALT+Q" << 81 << 1;
        QTest::newRow("lower-case modifier") << "ctrl+shift+l" << 76 << 6;
        QTest::newRow("meta") << "META+A" << 65 << 8;
        QTest::newRow("shift F4") << "SHIFT+F4" << 115 << 4;
        QTest::newRow("ctrl F4") << "CTRL+F4" << 115 << 2;
        QTest::newRow("F1") << "F1" << 112 << 0;
        QTest::newRow("F24") << "F24" << 135 << 0;
        QTest::newRow("digit") << "ALT+7" << 55 << 1;
        QTest::newRow("Return") << "Return" << 13 << 0;
        QTest::newRow("Enter") << "Enter" << 13 << 0;
        QTest::newRow("Esc") << "Esc" << 27 << 0;
        QTest::newRow("Tab") << "Tab" << 9 << 0;
        QTest::newRow("Backspace") << "Backspace" << 8 << 0;
        QTest::newRow("Ins") << "Ins" << 45 << 0;
        QTest::newRow("Del") << "Del" << 46 << 0;
        QTest::newRow("Pause") << "Pause" << 19 << 0;
        QTest::newRow("Print") << "Print" << 42 << 0;
        QTest::newRow("Home") << "Home" << 36 << 0;
        QTest::newRow("End") << "End" << 35 << 0;
        QTest::newRow("Left") << "Left" << 37 << 0;
        QTest::newRow("Down") << "Down" << 40 << 0;
        QTest::newRow("PgUp") << "PgUp" << 33 << 0;
        QTest::newRow("PgDown") << "PgDown" << 34 << 0;
        QTest::newRow("Space") << "Space" << 32 << 0;
        QTest::newRow("asterisk") << "*" << 106 << 0;
        QTest::newRow("plus") << "CTRL++" << 107 << 2;
        QTest::newRow("minus") << "-" << 109 << 0;
        QTest::newRow("slash") << "/" << 111 << 0;
        QTest::newRow("other key") << "ALT+[" << 0 << 1;
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("unparsable") << "NOT A KEY" << 0 << 0;
    }

    void keyText()
    {
        QFETCH(QString, text);
        MyGlobalShortCut shortcut(text, nullptr);
        QTEST(shortcut.nativeKey(), "key");
        QTEST(shortcut.nativeModifiers(), "modifiers");
        QVERIFY(!shortcut.isRegistered());
    }

    void firesWhileAnotherProgramHasTheFocus_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::newRow("no lock") << QString();
        QTest::newRow("Num Lock on") << QStringLiteral("Num_Lock");
        QTest::newRow("Caps Lock on") << QStringLiteral("Caps_Lock");
    }

    void firesWhileAnotherProgramHasTheFocus()
    {
        QFETCH(QString, lock);
        MyGlobalShortCut shortcut(QStringLiteral("ALT+Q"), &hotkeys_);
        QVERIFY(shortcut.isRegistered());
        QSignalSpy activated(&shortcut, &MyGlobalShortCut::activated);
        if (!lock.isEmpty())
            QVERIFY(xdotool({QStringLiteral("key"), lock}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+q")}));
        QTRY_COMPARE(activated.count(), 1);
        if (!lock.isEmpty())
            QVERIFY(xdotool({QStringLiteral("key"), lock}));
        // Another modifier combination is not the hotkey.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q"), QStringLiteral("alt+q")}));
        QTRY_COMPARE(activated.count(), 2);
    }

    void secondRegistrationFailsAndTheFirstStays()
    {
        MyGlobalShortCut first(QStringLiteral("ALT+W"), &hotkeys_);
        QSignalSpy firstActivated(&first, &MyGlobalShortCut::activated);
        {
            MyGlobalShortCut second(QStringLiteral("alt+w"), &hotkeys_);
            QSignalSpy secondActivated(&second, &MyGlobalShortCut::activated);
            QVERIFY(first.isRegistered());
            QVERIFY(!second.isRegistered());
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+w")}));
            QTRY_COMPARE(firstActivated.count(), 1);
            QCOMPARE(secondActivated.count(), 0);
        }
        // The failed object's end does not release the first one's key.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+w")}));
        QTRY_COMPARE(firstActivated.count(), 2);
    }

    void keyHeldByAnotherConnectionFails()
    {
        Display *other = XOpenDisplay(nullptr);
        QVERIFY(other);
        const Window root = DefaultRootWindow(other);
        const int code = XKeysymToKeycode(other, XK_F11);
        XGrabKey(other, code, ControlMask, root, True, GrabModeAsync, GrabModeAsync);
        XSync(other, False);
        {
            MyGlobalShortCut shortcut(QStringLiteral("CTRL+F11"), &hotkeys_);
            QVERIFY(!shortcut.isRegistered());
        }
        XUngrabKey(other, code, ControlMask, root);
        XSync(other, False);
        MyGlobalShortCut shortcut(QStringLiteral("CTRL+F11"), &hotkeys_);
        QVERIFY(shortcut.isRegistered());

        // While we hold it, the other connection is refused in turn.
        lastError() = 0;
        const auto previous = XSetErrorHandler([](Display *, XErrorEvent *e) {
            lastError() = e->error_code;
            return 0;
        });
        XGrabKey(other, code, ControlMask, root, True, GrabModeAsync, GrabModeAsync);
        XSync(other, False);
        XSetErrorHandler(previous);
        QCOMPARE(lastError(), int(BadAccess));
        XCloseDisplay(other);
    }

    void destroyedShortcutReleasesTheKey()
    {
        auto *shortcut = new MyGlobalShortCut(QStringLiteral("ALT+E"), &hotkeys_);
        QVERIFY(shortcut->isRegistered());
        delete shortcut;
        MyGlobalShortCut again(QStringLiteral("ALT+E"), &hotkeys_);
        QVERIFY(again.isRegistered());
    }

private:
    static int &lastError()
    {
        static int value = 0;
        return value;
    }

    X11GlobalHotkey hotkeys_;
};

QTEST_MAIN(tst_MyGlobalShortCut)
#include "tst_myglobalshortcut.moc"
