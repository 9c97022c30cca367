/*
 * Checks that the offscreen Qt platform gets a platform object that does nothing. Its key source
 * returns 0 from start and never goes live, its window bridge lists no windows and refuses key
 * sends and activation, and its global hotkey leaves a shortcut unregistered while the key is
 * still parsed from the text.
 */
#include "platform/myglobalshortcut.h"
#include "platform/platform.h"

#include <QtTest>

// Offscreen: no global keys, no other windows, no hotkeys, and no error reported for that.
class tst_Platform : public QObject
{
    Q_OBJECT

private slots:
    void offscreenGetsTheNullPlatform()
    {
        // The test only holds when run on the offscreen platform; any other platform fails here
        // first.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        const std::unique_ptr<Platform> platform = Platform::create();
        QVERIFY(platform);
        QVERIFY(!platform->isX11());

        int keys = 0;
        QCOMPARE(platform->keySource().start([&](int) { ++keys; }), 0);
        QVERIFY(!platform->keySource().isLive());
        platform->keySource().stop();

        QVERIFY(platform->windowBridge().topLevelWindows().isEmpty());
        QVERIFY(!platform->windowBridge().sendKey('A', true));
        QVERIFY(!platform->windowBridge().activate(1));

        MyGlobalShortCut boss(QStringLiteral("ALT+Q"), &platform->globalHotkey());
        QVERIFY(!boss.isRegistered());
        // The native key comes from parsing "ALT+Q", so it is 'Q' even though registration failed.
        QCOMPARE(boss.nativeKey(), int('Q'));
    }
};

QTEST_MAIN(tst_Platform)
#include "tst_platform.moc"
