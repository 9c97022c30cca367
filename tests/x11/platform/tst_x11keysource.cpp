#include "core/platform/virtualkey.h"
#include "platform/x11/x11keysource.h"

#include <QProcess>
#include <QtTest>

namespace
{
// Pressed after each row's keys; once it arrives, every key of the row has been delivered.
constexpr int sentinel = 123; // F12

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
} // namespace

class tst_X11KeySource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(source_.start([this](int vk) { received_.append(vk); }), 0);
        QVERIFY(source_.isLive());
    }

    void keyDowns_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("expected");

        QTest::newRow("letter") << QStringList{"a"} << QList<int>{65};
        QTest::newRow("upper-case letter") << QStringList{"shift+z"} << QList<int>{160, 90};
        QTest::newRow("shifted digit") << QStringList{"shift+1"} << QList<int>{160, 49};
        QTest::newRow("digits") << QStringList{"0", "9"} << QList<int>{48, 57};
        QTest::newRow("F-keys") << QStringList{"F1", "F5", "F11"} << QList<int>{112, 116, 122};
        QTest::newRow("keypad digits") << QStringList{"KP_1", "KP_0", "KP_9"} << QList<int>{97, 96, 105};
        QTest::newRow("keypad operators")
            << QStringList{"KP_Multiply", "KP_Add", "KP_Subtract", "KP_Decimal", "KP_Divide", "KP_Enter"}
            << QList<int>{106, 107, 109, 110, 111, 13};
        QTest::newRow("left modifiers")
            << QStringList{"Shift_L", "Control_L", "Alt_L", "Super_L"} << QList<int>{160, 162, 164, 91};
        // The tool holds the left key of the same kind while it presses a right one.
        QTest::newRow("right modifiers")
            << QStringList{"Shift_R", "Control_R"} << QList<int>{160, 161, 162, 163};
        QTest::newRow("punctuation") << QStringList{"semicolon", "equal",        "comma",     "minus",
                                                    "period",    "slash",        "grave",     "bracketleft",
                                                    "backslash", "bracketright", "apostrophe"}
                                     << QList<int>{186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222};
        QTest::newRow("navigation") << QStringList{"Prior", "Next",  "End",  "Home",   "Left",
                                                   "Up",    "Right", "Down", "Insert", "Delete"}
                                    << QList<int>{33, 34, 35, 36, 37, 38, 39, 40, 45, 46};
        QTest::newRow("editing") << QStringList{"Return", "BackSpace", "Tab", "Escape", "space"}
                                 << QList<int>{13, 8, 9, 27, 32};
        QTest::newRow("locks") << QStringList{"Caps_Lock", "Caps_Lock", "Scroll_Lock", "Scroll_Lock", "Pause"}
                               << QList<int>{20, 20, 145, 145, 19};
        // A typed Chinese character arrives on a remapped spare key without a virtual key.
        QTest::newRow("typed Chinese character") << QStringList{"type:中", "b"} << QList<int>{66};
    }

    void keyDowns()
    {
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, expected);
        received_.clear();
        for (const QString &key : keys) {
            if (key.startsWith(QLatin1String("type:")))
                QVERIFY(xdotool({QStringLiteral("type"), key.mid(5)}));
            else
                QVERIFY(xdotool({QStringLiteral("key"), key}));
        }
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F12")}));
        QTRY_VERIFY(!received_.isEmpty() && received_.last() == sentinel);
        received_.removeLast();
        // The tool toggles Num Lock around keypad keys as it needs; that key is not under test.
        if (!expected.contains(VirtualKey::NumLock))
            received_.removeAll(VirtualKey::NumLock);
        QCOMPARE(received_, expected);
    }

    void stoppedSourceDeliversNothing()
    {
        X11KeySource other;
        QList<int> otherReceived;
        QCOMPARE(other.start([&](int vk) { otherReceived.append(vk); }), 0);
        source_.stop();
        QVERIFY(!source_.isLive());
        received_.clear();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("x"), QStringLiteral("F12")}));
        QTRY_COMPARE(otherReceived, (QList<int>{88, sentinel}));
        QVERIFY(received_.isEmpty());

        // Starting again works after a stop.
        QCOMPARE(source_.start([this](int vk) { received_.append(vk); }), 0);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("y"), QStringLiteral("F12")}));
        QTRY_COMPARE(received_, (QList<int>{89, sentinel}));
    }

private:
    X11KeySource source_;
    QList<int> received_;
};

QTEST_MAIN(tst_X11KeySource)
#include "tst_x11keysource.moc"
