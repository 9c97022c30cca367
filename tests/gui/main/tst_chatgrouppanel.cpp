// The main window fetching from and sending to a chat group whose window may never get the focus.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/text/chatwindowdriver.h"
#include "fakes/fakewindowbridge.h"
#include "gui/main/chatgrouppanel.h"
#include "gui/main/frmmain.h"
#include "platform/null/nullglobalhotkey.h"
#include "platform/null/nullkeysource.h"
#include "platform/platform.h"

#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class tst_ChatGroupPanel : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QDir::setCurrent(dir_.path());
    }

    // What the title says after 载文 and 发送成绩, with a group window that gets the focus and
    // with one that never does.
    void titleTellsWhenTheGroupWindowWasNotActivated_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("focusArrives");
        QTest::addColumn<QString>("notice");
        QTest::newRow("fetch") << QStringLiteral("zdzwSlot") << true << QString();
        QTest::newRow("fetch, no focus")
            << QStringLiteral("zdzwSlot") << false << QStringLiteral("群窗口激活失败，未载文");
        QTest::newRow("send") << QStringLiteral("cjSlot") << true << QString();
        QTest::newRow("send, no focus")
            << QStringLiteral("cjSlot") << false << QStringLiteral("群窗口激活失败，未发送");
    }

    void titleTellsWhenTheGroupWindowWasNotActivated()
    {
        QFETCH(QString, command);
        QFETCH(bool, focusArrives);
        QFETCH(QString, notice);
        settings() = Settings();
        settings().Gdhq = QStringLiteral("不处理");
        settings().Gdzw = QStringLiteral("不处理");
        settings().Gdjs = QStringLiteral("不处理");

        auto windows = std::make_unique<FakeWindowBridge>();
        FakeWindowBridge &desk = *windows;
        const WindowHandle chat = desk.addWindow(QStringLiteral("甲群"));
        desk.setIgnoresActivation(!focusArrives);
        Platform platform(std::make_unique<NullKeySource>(), std::move(windows),
                          std::make_unique<NullGlobalHotkey>(), false);
        QSettings store(dir_.filePath(QStringLiteral("records.ini")), QSettings::IniFormat);
        TypingRecords records(store);
        frmMain window(platform, records);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.chatGroups()->qmenuActionClick(QStringLiteral("甲群"));
        QCOMPARE(window.chatGroups()->groups().groupWindow(), chat);

        window.runCommand(command);
        const QString title = window.findChild<QLabel *>(QStringLiteral("lab_Title"))->text();
        if (focusArrives) {
            QVERIFY2(!title.contains(QStringLiteral("群窗口激活失败")), qPrintable(title));
            QVERIFY(!desk.keyTargets().isEmpty());
            QCOMPARE(desk.keyTargets().count(chat), desk.keyTargets().size());
        } else {
            QVERIFY2(title.contains(notice), qPrintable(title));
            QVERIFY(desk.keyTargets().isEmpty());
        }
    }
};

QTEST_MAIN(tst_ChatGroupPanel)
#include "tst_chatgrouppanel.moc"
