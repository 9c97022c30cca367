#include "platform/myglobalshortcut.h"
#include "platform/platform.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

// On an X display the factory picks the real facilities.
class tst_X11Platform : public QObject
{
    Q_OBJECT

private slots:
    void xcbGetsTheX11Platform()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const std::unique_ptr<Platform> platform = Platform::create();
        QVERIFY(platform);
        QVERIFY(platform->isX11());

        QList<int> keys;
        QCOMPARE(platform->keySource().start([&](int vk) { keys.append(vk); }), 0);
        QVERIFY(platform->keySource().isLive());
        MyGlobalShortCut boss(QStringLiteral("ALT+Q"), &platform->globalHotkey());
        QVERIFY(boss.isRegistered());
        QSignalSpy activated(&boss, &MyGlobalShortCut::activated);

        QCOMPARE(
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+q")}),
            0);
        QTRY_COMPARE(activated.count(), 1);
        // The recording sees keys before grabs: the hotkey's own keys are counted too.
        QTRY_COMPARE(keys, (QList<int>{164, 81}));
    }
};

QTEST_MAIN(tst_X11Platform)
#include "tst_x11platform.moc"
