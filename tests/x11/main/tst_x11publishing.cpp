// A publication into a chat window on a real X server: every segment reaches the chat history,
// and typing one brings the next.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/session/typingsession.h"
#include "gui/main/chatgrouppanel.h"
#include "gui/main/frmmain.h"
#include "gui/main/menubuilder.h"
#include "gui/main/publishingpanel.h"
#include "gui/text/form.h"
#include "gui/text/fwstate.h"
#include "platform/platform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace
{

// A chat window: pasted text goes into the input, Alt+S sends it into the history.
struct ChatWindow {
    QWidget widget;
    QPlainTextEdit *history = new QPlainTextEdit;
    QPlainTextEdit *input = new QPlainTextEdit;
    QPushButton *send = new QPushButton(QStringLiteral("发送(&S)"));
    QStringList messages;

    explicit ChatWindow(const QString &title)
    {
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(history);
        layout->addWidget(input);
        layout->addWidget(send);
        history->setReadOnly(true);
        QObject::connect(send, &QPushButton::clicked, [this] {
            messages << input->toPlainText();
            history->appendPlainText(input->toPlainText());
            input->clear();
        });
        widget.setWindowTitle(title);
        widget.resize(420, 300);
        widget.move(700, 400);
        widget.show();
        input->setFocus();
    }
};

void type(QTextEdit *area, const QString &text)
{
    for (const QChar c : text) {
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(area, &commit);
    }
}

Form *openPublisher()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<Form *>(w); form && form->isVisible())
            return form;
    }
    return nullptr;
}

} // namespace

class tst_X11Publishing : public QObject
{
    Q_OBJECT

    QTemporaryDir workDir;

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        QDir::setCurrent(workDir.path());
    }

    void segmentsReachTheChatAndFollowEachFinishedSession()
    {
        settings() = Settings();
        settings().X = 320;
        settings().Y = 10;
        settings().Fw = QStringLiteral("跟打结束自动发文");
        settings().TanChuang = false;
        settings().Gdhq = QStringLiteral("不处理");
        settings().Gdjs = QStringLiteral("不处理");
        settings().Gdyslim = 100;

        ChatWindow chat(QStringLiteral("跟打练习群"));
        QVERIFY(QTest::qWaitForWindowExposed(&chat.widget));
        std::unique_ptr<Platform> platform = Platform::createX11();
        QVERIFY(platform);
        QSettings recordStore(workDir.filePath(QStringLiteral("records.ini")), QSettings::IniFormat);
        TypingRecords records(recordStore);
        frmMain window(*platform, records);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<ChatGroupPanel *>()->sxSlot();
        window.findChild<ChatGroupPanel *>()->qmenuActionClick(QStringLiteral("跟打练习群"));

        // The article goes through the publisher: entry "剪切板", segments of 12 characters.
        const QString article =
            QStringLiteral("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑是地上霜");
        QCOMPARE(article.size(), 30);
        QApplication::clipboard()->setText(article);
        window.runCommand(QStringLiteral("showFawen"));
        Form *form = openPublisher();
        QVERIFY(form);
        // The stand-in chat window lives in this process: a modal publisher would block its keys, and
        // a window manager would hand the focus of the whole program, chat window included, to it. The
        // native window is made anew so that it no longer announces itself as modal.
        form->hide();
        form->setWindowModality(Qt::NonModal);
        form->windowHandle()->destroy();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        auto *sources = form->findChild<QListWidget *>(QStringLiteral("listWidget"));
        QVERIFY(sources);
        QCOMPARE(sources->item(0)->text(), QStringLiteral("剪切板"));
        sources->setCurrentRow(0);
        form->findChild<QSpinBox *>(QStringLiteral("spinFwzs"))->setValue(12);
        form->findChild<QPushButton *>(QStringLiteral("btnSend"))->click();

        const QString first =
            QStringLiteral("剪切板\n") + article.left(12) + QStringLiteral("\n-----第1段-余18字");
        QTRY_VERIFY_WITH_TIMEOUT(chat.messages.contains(first), 10000);
        Fwstate *status = window.findChild<PublishingPanel *>()->statusWindow();
        QVERIFY(status && status->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(status));
        // The status window is no chat group.
        window.findChild<ChatGroupPanel *>()->sxSlot();
        QVERIFY(!window.menus()->actions(QStringLiteral("qmenuActionClick")).isEmpty());
        for (QAction *entry : window.menus()->actions(QStringLiteral("qmenuActionClick")))
            QVERIFY(entry->text() != QStringLiteral("发文状态"));

        auto *typing = window.findChild<QTextEdit *>(QStringLiteral("textEdit2"));
        const QString second =
            QStringLiteral("剪切板\n") + article.mid(12, 12) + QStringLiteral("\n-----第2段-余6字");
        type(typing, article.left(12));
        QTRY_VERIFY_WITH_TIMEOUT(chat.messages.contains(second), 10000);
        QCOMPARE(window.session()->currentText().fullText, article.mid(12, 12));
        QCOMPARE(window.session()->currentText().segmentLabel(), QStringLiteral("第2段"));
        // The result line of the first segment went to the chat before it.
        const int resultIndex = chat.messages.indexOf(QRegularExpression(QStringLiteral("^第1段 速度.*")));
        QVERIFY(resultIndex > chat.messages.indexOf(first));
        QVERIFY(resultIndex < chat.messages.indexOf(second));

        const QString third =
            QStringLiteral("剪切板\n") + article.mid(24) + QStringLiteral("\n-----第3段-余0字");
        type(typing, article.mid(12, 12));
        QTRY_VERIFY_WITH_TIMEOUT(chat.messages.contains(third), 10000);
        QCOMPARE(window.session()->currentText().fullText, article.mid(24));
        QVERIFY(window.findChild<PublishingPanel *>()->cycle().isPublishing());
    }
};

QTEST_MAIN(tst_X11Publishing)
#include "tst_x11publishing.moc"
