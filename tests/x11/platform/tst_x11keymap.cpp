#include "platform/x11/x11keymap.h"

#include <QtTest>

#include <X11/keysym.h>

// Every key of the counting lists must survive the way to an X key and back.
class tst_X11KeyMap : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<int>("vk");
        QList<int> keys{8, 9, 12, 13, 19, 20, 27, 32, 44, 45, 46, 91, 92, 93, 144, 145, 226};
        for (int vk = 33; vk <= 40; ++vk)
            keys << vk;
        for (int vk = 48; vk <= 57; ++vk)
            keys << vk;
        for (int vk = 65; vk <= 90; ++vk)
            keys << vk;
        for (int vk = 96; vk <= 135; ++vk)
            keys << vk;
        for (int vk = 160; vk <= 165; ++vk)
            keys << vk;
        keys << 186 << 187 << 188 << 189 << 190 << 191 << 192 << 219 << 220 << 221 << 222;
        for (int vk : qAsConst(keys))
            QTest::addRow("%d", vk) << vk;
    }

    void roundTrip()
    {
        QFETCH(int, vk);
        const unsigned long keysym = X11KeyMap::keysymOf(vk);
        QVERIFY(keysym != 0);
        QCOMPARE(X11KeyMap::virtualKeyOf(keysym), vk);
    }

    void genericModifiersPressTheLeftKey()
    {
        QCOMPARE(X11KeyMap::keysymOf(16), (unsigned long)XK_Shift_L);
        QCOMPARE(X11KeyMap::keysymOf(17), (unsigned long)XK_Control_L);
        QCOMPARE(X11KeyMap::keysymOf(18), (unsigned long)XK_Alt_L);
    }

    void casesAndKeypadNavigation()
    {
        QCOMPARE(X11KeyMap::virtualKeyOf(XK_A), 65);
        QCOMPARE(X11KeyMap::virtualKeyOf(XK_a), 65);
        QCOMPARE(X11KeyMap::virtualKeyOf(XK_KP_End), 35);
        QCOMPARE(X11KeyMap::virtualKeyOf(XK_KP_Enter), 13);
        QCOMPARE(X11KeyMap::virtualKeyOf(XK_exclam), 0);
        QCOMPARE(X11KeyMap::virtualKeyOf(0x100'4e2d), 0); // a Unicode keysym, as typed characters get
        QCOMPARE(X11KeyMap::keysymOf(0), 0ul);
        QCOMPARE(X11KeyMap::keysymOf(255), 0ul);
    }
};

QTEST_MAIN(tst_X11KeyMap)
#include "tst_x11keymap.moc"
