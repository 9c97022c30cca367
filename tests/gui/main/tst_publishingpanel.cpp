// The publication in the main window: status window beside it, commands, loaders, boss key and the
// question before a new publisher window.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/session/typingsession.h"
#include "gui/main/frmmain.h"
#include "gui/main/publishingpanel.h"
#include "gui/text/form.h"
#include "gui/text/fwstate.h"
#include "platform/platform.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace
{

// Builds n distinct characters from consecutive code points starting at 0x4E00, so each slice of
// an article differs from every other and a wrong segment fails the comparison.
QString article(int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += QChar(0x4E00 + i);
    return text;
}

// A null window or a missing field yields "<no field>", so the comparison fails with a readable
// value instead of dereferencing null.
QString field(Fwstate *window, const char *name)
{
    auto *edit = window ? window->findChild<QLineEdit *>(QLatin1String(name)) : nullptr;
    return edit ? edit->text() : QStringLiteral("<no field>");
}

// Answers the next question box: Yes or No; notes its text.
void answerNextQuestion(bool yes, QString *asked)
{
    // Queued with zero delay so it runs inside the event loop the question box starts. The caller
    // queues it before the command that asks, and that command returns only after the box is
    // answered, so the noted text can be compared right after it.
    QTimer::singleShot(0, [yes, asked] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(w);
            // Publisher windows are Form dialogs and are skipped, so only a visible modal question
            // box is answered.
            if (dialog && dialog->isVisible() && dialog->isModal() && !qobject_cast<Form *>(dialog)) {
                *asked = dialog->findChild<QLabel *>(QStringLiteral("labInfo"))->text();
                dialog->findChild<QPushButton *>(QLatin1String(yes ? "btnOk" : "btnCancel"))->click();
                return;
            }
        }
        // Reached when the queued call finds no question box open; the failure is recorded on the
        // running test.
        QFAIL("no question shown");
    });
}

Form *openPublisher()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<Form *>(w); form && form->isVisible())
            return form;
    }
    return nullptr;
}

void closePublishers()
{
    // Repeats until no visible Form is left; each close() has to hide its form, or the same one
    // would be found again.
    while (Form *form = openPublisher())
        form->close();
}

} // namespace

class tst_PublishingPanel : public QObject
{
    Q_OBJECT

    QTemporaryDir workDir;
    std::unique_ptr<Platform> platform = Platform::createNull();
    std::unique_ptr<QSettings> recordStore;
    std::unique_ptr<TypingRecords> records;
    // Declared last, so it is destroyed before the records and store it refers to; rebuilt in init
    // and reset in cleanup.
    std::unique_ptr<frmMain> window;

    PublishingPanel *panel() { return window->findChild<PublishingPanel *>(); }

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        QDir::setCurrent(workDir.path());
        recordStore = std::make_unique<QSettings>(workDir.filePath(QStringLiteral("records.ini")),
                                                  QSettings::IniFormat);
        records = std::make_unique<TypingRecords>(*recordStore);
    }

    void init()
    {
        // Resets the global settings before each test and stores the main window's place as
        // 400,20, from which the status window's expected position is derived.
        settings() = Settings();
        settings().X = 400;
        settings().Y = 20;
        window = std::make_unique<frmMain>(*platform, *records);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        // Publishers are closed before the window that opened them is destroyed; the status window
        // may go only once queued events have run, hence the polling check.
        closePublishers();
        window.reset();
        QTRY_VERIFY(!Fwstate::exists());
    }

    void publishingShowsTheStatusWindowBesideTheMainWindow()
    {
        const QString text = article(250);
        // Publishes a 250-character article in segments of 100: the session holds characters 0–99,
        // and the remaining count is 250 − 100 = 150.
        panel()->infoRecv(100, QStringLiteral("春晓"), text, text.left(100), QString());
        const CurrentText &current = window->session()->currentText();
        QCOMPARE(current.fullText, text.left(100));
        QCOMPARE(current.segmentLabel(), QStringLiteral("第1段"));
        QCOMPARE(current.title, QStringLiteral("春晓"));
        // The share wrote the segment with the remaining count.
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("春晓\n") + text.left(100) + QStringLiteral("\n-----第1段-余150字"));

        Fwstate *status = panel()->statusWindow();
        QVERIFY(status);
        QVERIFY(status->isVisible());
        // The status window sits 294 pixels left of the stored X at the same Y: 400 − 294 = 106.
        QCOMPARE(status->pos(), QPoint(400 - 294, 20));
        QCOMPARE(field(status, "totalEdit"), QStringLiteral("250"));
        QCOMPARE(field(status, "publishedEdit"), QStringLiteral("100"));

        // The next segment is characters 100–199, leaving 250 − 200 = 50, and progress is 200 /
        // 250 = 80.00%.
        window->runCommand(QStringLiteral("fxSlot"));
        QCOMPARE(current.fullText, text.mid(100, 100));
        QCOMPARE(current.segmentLabel(), QStringLiteral("第2段"));
        QVERIFY(QApplication::clipboard()->text().endsWith(QStringLiteral("-----第2段-余50字")));
        QCOMPARE(field(status, "segmentEdit"), QStringLiteral("第2段"));
        QCOMPARE(field(status, "progressEdit"), QStringLiteral("80.00%"));

        // Dragging the main window stores its place; the status window follows.
        settings().X = 600;
        emit window->zbgb(600, 20);
        // 600 − 294 = 306.
        QCOMPARE(status->pos(), QPoint(600 - 294, 20));
    }

    void stopCommandAndLoadersEndThePublication_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("停止发文") << "tzSlot";
        QTest::newRow("剪切板") << "getClipboard";
    }

    void stopCommandAndLoadersEndThePublication()
    {
        QFETCH(QString, command);
        const QString text = article(250);
        panel()->infoRecv(100, QStringLiteral("春晓"), text, text.left(100), QString());
        QVERIFY(Fwstate::exists());
        // Gives the clipboard loader a text other than the article.
        QApplication::clipboard()->setText(QStringLiteral("别的文字"));
        window->runCommand(command);
        // Ended means not publishing and a segment size of zero, with the status window gone once
        // queued events run.
        QVERIFY(!panel()->cycle().isPublishing());
        QCOMPARE(panel()->cycle().segmentSize(), 0);
        QTRY_VERIFY(!Fwstate::exists());
    }

    void bossKeyHidesAndShowsTheStatusWindow()
    {
        const QString text = article(250);
        panel()->infoRecv(100, QStringLiteral("春晓"), text, text.left(100), QString());
        Fwstate *status = panel()->statusWindow();
        window->bossSlot();
        QVERIFY(!window->isVisible());
        QVERIFY(!status->isVisible());
        window->bossSlot();
        QVERIFY(window->isVisible());
        QVERIFY(status->isVisible());
    }

    void maximisedWindowKeepsTheStatusWindowHidden()
    {
        // invokeMethod returns false when no such slot exists, which fails the check.
        QVERIFY(QMetaObject::invokeMethod(window.get(), "on_btnMenu_Max_clicked"));
        const QString text = article(250);
        panel()->infoRecv(100, QStringLiteral("春晓"), text, text.left(100), QString());
        QVERIFY(panel()->statusWindow());
        QVERIFY(!panel()->statusWindow()->isVisible());
        QVERIFY(QMetaObject::invokeMethod(window.get(), "on_btnMenu_Max_clicked"));
        QVERIFY(panel()->statusWindow()->isVisible());
    }

    void stopButtonLetsThePublisherOpenWithoutAsking()
    {
        const QString text = article(250);
        panel()->infoRecv(100, QStringLiteral("春晓"), text, text.left(100), QString());
        // The stop button closes only the status window; the publication stays on with its segment
        // size set to zero.
        panel()->statusWindow()->findChild<QPushButton *>(QStringLiteral("button"))->click();
        QTRY_VERIFY(!Fwstate::exists());
        QVERIFY(panel()->cycle().isPublishing());
        QCOMPARE(panel()->cycle().segmentSize(), 0);

        // 发下一段 brings the same segment back.
        window->runCommand(QStringLiteral("lxSlot"));
        window->runCommand(QStringLiteral("fxSlot"));
        QCOMPARE(window->session()->currentText().fullText, text.left(100));

        // No answer is queued, so the publisher must open without a question.
        window->runCommand(QStringLiteral("showFawen"));
        Form *form = openPublisher();
        QVERIFY(form);
        QCOMPARE(panel()->context().mode, QStringLiteral("发文"));
    }

    void openingThePublisherDuringAPublicationAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void openingThePublisherDuringAPublicationAsks()
    {
        QFETCH(bool, yes);
        const QString text = article(250);
        panel()->infoRecv(100, QStringLiteral("春晓"), text, text.left(100), QString());
        QString asked;
        answerNextQuestion(yes, &asked);
        window->runCommand(QStringLiteral("challengeSlot"));
        QCOMPARE(asked, QStringLiteral("正在发文，是否结束发文？"));
        // The mode becomes 挑战 whatever the answer. Yes opens the publisher and ends the
        // publication; No keeps the publication and its visible status window.
        QCOMPARE(panel()->context().mode, QStringLiteral("挑战"));
        QCOMPARE(bool(openPublisher()), yes);
        QCOMPARE(panel()->cycle().isPublishing(), !yes);
        if (yes) {
            QTRY_VERIFY(!Fwstate::exists());
        } else {
            QVERIFY(panel()->statusWindow()->isVisible());
        }
    }

    void thePublishersArticleStartsAPublication()
    {
        window->runCommand(QStringLiteral("showFawen"));
        Form *form = openPublisher();
        QVERIFY(form);
        const QString text = article(150);
        // The session gets the first 100 characters, while the cycle keeps the whole 150-character
        // article.
        emit form->infoSend(100, QStringLiteral("剪切板"), text, text.left(100), QStringLiteral("提示"));
        QVERIFY(panel()->cycle().isPublishing());
        QCOMPARE(window->session()->currentText().fullText, text.left(100));
        QCOMPARE(panel()->cycle().article(), text);
    }
};

QTEST_MAIN(tst_PublishingPanel)
#include "tst_publishingpanel.moc"
