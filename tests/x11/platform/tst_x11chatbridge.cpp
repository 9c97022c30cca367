#include "core/app/settingsstore.h"
#include "core/text/chatgroups.h"
#include "core/text/chatwindowdriver.h"
#include "core/text/eventloopwaiter.h"
#include "platform/x11/x11windowbridge.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

namespace
{
const QString ownTitle = QStringLiteral("墨竹跟打器v1.68 ");

// A chat window: the input line has the focus, TAB moves on to the message history, and
// Alt+S presses the send button.
struct ChatWindow {
    QWidget widget;
    QLineEdit *input = new QLineEdit;
    QTextEdit *history = new QTextEdit;
    QPushButton *send = new QPushButton(QStringLiteral("发送(&S)"));

    explicit ChatWindow(const QString &title)
    {
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(input);
        layout->addWidget(history);
        layout->addWidget(send);
        widget.setWindowTitle(title);
        widget.resize(360, 240);
        widget.show();
        input->setFocus();
    }
};
} // namespace

// The chat bridge of core driving real windows through X11.
class tst_X11ChatBridge : public QObject
{
    Q_OBJECT

private slots:
    void init() { settings() = Settings(); }

    void groupsOwnWindowAndFetch()
    {
        QWidget own;
        own.setWindowTitle(ownTitle);
        own.resize(200, 100);
        own.show();
        ChatWindow chat(QStringLiteral("打字交流群"));
        ChatWindow latin(QStringLiteral("Typing group"));
        QVERIFY(QTest::qWaitForWindowExposed(&own));
        QVERIFY(QTest::qWaitForWindowExposed(&chat.widget));
        QVERIFY(QTest::qWaitForWindowExposed(&latin.widget));
        const QString segment = QStringLiteral("春晓\n春眠不觉晓\n-----第1段-余0字");
        chat.history->setPlainText(segment);

        X11WindowBridge bridge;
        EventLoopWaiter waiter;
        ChatGroups groups(bridge, ownTitle);
        ChatWindowDriver driver(bridge, groups, waiter);
        groups.refresh();
        QCOMPARE(groups.groupList(), QStringList{QStringLiteral("打字交流群")});
        QVERIFY(groups.choose(QStringLiteral("打字交流群"), false));
        QCOMPARE(groups.groupWindow(), WindowHandle(chat.widget.winId()));
        QCOMPARE(groups.ownWindow(), WindowHandle(own.winId()));

        QGuiApplication::clipboard()->clear();
        QString copied;
        const auto outcome = driver.fetch([&] {
            copied = QGuiApplication::clipboard()->text();
            return true;
        });
        QCOMPARE(outcome, ChatWindowDriver::FetchOutcome::Loaded);
        QCOMPARE(copied, segment);
        // "激活跟打器": the program's own window is in front afterwards, the group found again.
        QTRY_VERIFY(own.isActiveWindow());
        QCOMPARE(groups.groupWindow(), WindowHandle(chat.widget.winId()));
    }

    void sendPastesAndPressesTheSendKey()
    {
        settings().Gdjs = QStringLiteral("不处理");
        settings().Gdyslim = 100;
        ChatWindow chat(QStringLiteral("发送测试群"));
        QVERIFY(QTest::qWaitForWindowExposed(&chat.widget));
        QSignalSpy sent(chat.send, &QPushButton::clicked);

        X11WindowBridge bridge;
        EventLoopWaiter waiter;
        ChatGroups groups(bridge, ownTitle);
        ChatWindowDriver driver(bridge, groups, waiter);
        groups.setGroupName(QStringLiteral("发送测试群"));
        groups.getHwnd(false);
        QGuiApplication::clipboard()->setText(QStringLiteral("第1段 速度120.00"));
        driver.sendToGroup();
        QTRY_COMPARE(chat.input->text(), QStringLiteral("第1段 速度120.00"));
        QTRY_COMPARE(sent.count(), 1);
    }
};

QTEST_MAIN(tst_X11ChatBridge)
#include "tst_x11chatbridge.moc"
