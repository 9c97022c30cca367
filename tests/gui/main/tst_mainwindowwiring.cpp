// The main window receives every signal of the core objects it shows, and every menu entry either
// runs a command or is disabled.
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/codetable/codetableservice.h"
#include "core/diagnosis/diagnosisservice.h"
#include "core/history/drilltrainer.h"
#include "core/history/historyrecorder.h"
#include "core/online/competitionservice.h"
#include "core/online/onlinetexts.h"
#include "core/online/voicetyping.h"
#include "core/session/resulttable.h"
#include "core/session/typingsession.h"
#include "gui/main/frmmain.h"
#include "gui/main/menubuilder.h"
#include "platform/platform.h"

#include <QAction>
#include <QMetaMethod>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

// isSignalConnected is protected; naming it through a derived class gives a pointer to QObject's own
// member, callable on any object.
struct SignalProbe : QObject {
    using QObject::isSignalConnected;
};

bool hasReceiver(const QObject *object, const QMetaMethod &signal)
{
    const auto isConnected = &SignalProbe::isSignalConnected;
    return (object->*isConnected)(signal);
}

// Signals nothing in the window receives on purpose, each with its reason.
const QHash<QString, QString> kUnreceived = {
    {QStringLiteral("TypingSession::metricsChanged"),
     QStringLiteral("the window shows the metrics through captionsChanged, emitted with it")},
    {QStringLiteral("TypingSession::sessionFinished"),
     QStringLiteral("the completion reaches the window through the session hooks; tests wait for it")},
    {QStringLiteral("TypingSession::updateChartInfoSignal"),
     QStringLiteral("received by the chart window while one is open")},
    {QStringLiteral("DrillTrainer::scheduleChanged"),
     QStringLiteral(
         "no window shows the schedule; 薄弱字词练习 reads it afresh when chosen; tests wait for it")},
};

} // namespace

class TestMainWindowWiring : public QObject
{
    Q_OBJECT

    QTemporaryDir workDir;
    std::unique_ptr<Platform> platform = Platform::createNull();
    std::unique_ptr<QSettings> recordStore;
    std::unique_ptr<TypingRecords> records;
    std::unique_ptr<frmMain> window;

    // The own signals of each core object the window shows, by class name.
    QList<const QObject *> coreObjects() const
    {
        return {window->session(),
                window->historyRecorder(),
                records.get(),
                &window->session()->resultTable(),
                window->codeTable(),
                window->findChild<OnlineTexts *>(),
                window->findChild<CompetitionService *>(),
                window->findChild<DiagnosisService *>(),
                window->findChild<DrillTrainer *>(),
                window->findChild<VoiceTyping *>()};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        QDir::setCurrent(workDir.path());
        recordStore = std::make_unique<QSettings>(workDir.filePath(QStringLiteral("records.ini")),
                                                  QSettings::IniFormat);
        records = std::make_unique<TypingRecords>(*recordStore);
        settings() = Settings();
        window = std::make_unique<frmMain>(*platform, *records);
    }

    void cleanupTestCase() { window.reset(); }

    void everyCoreSignalHasAReceiver()
    {
        QStringList unreceived;
        QStringList listedButReceived;
        for (const QObject *object : coreObjects()) {
            QVERIFY(object);
            const QMetaObject *meta = object->metaObject();
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
                const QMetaMethod method = meta->method(i);
                // A signal with default arguments appears once more per omitted argument.
                if (method.methodType() != QMetaMethod::Signal || (method.attributes() & QMetaMethod::Cloned))
                    continue;
                const QString name = QString::fromLatin1(meta->className()) + QStringLiteral("::") +
                                     QString::fromLatin1(method.name());
                const bool received = hasReceiver(object, method);
                if (!received && !kUnreceived.contains(name))
                    unreceived << name;
                if (received && kUnreceived.contains(name))
                    listedButReceived << name;
            }
        }
        QVERIFY2(unreceived.isEmpty(), qPrintable(QStringLiteral("no receiver: ") + unreceived.join(", ")));
        // A listed signal that found its receiver leaves the list.
        QVERIFY2(listedButReceived.isEmpty(), qPrintable(QStringLiteral("received, remove from the list: ") +
                                                         listedButReceived.join(", ")));
    }

    void theProbeSeesAMissingReceiver()
    {
        // The probe itself tells a signal without receiver from one with.
        ResultTable table;
        const QMetaMethod layout = QMetaMethod::fromSignal(&ResultTable::columnLayoutChanged);
        QVERIFY(!hasReceiver(&table, layout));
        connect(&table, &ResultTable::columnLayoutChanged, this, [] {});
        QVERIFY(hasReceiver(&table, layout));
    }

    void everyMenuEntryRunsACommandOrIsDisabled()
    {
        QStringList dead;
        for (QAction *action : window->findChildren<QAction *>()) {
            const QString command = window->menus()->commandOf(action);
            // Separators, submenus, the account and tray entries are connected directly; the
            // boss key's entry only shows its key.
            if (command.isEmpty())
                continue;
            if (!window->hasCommand(command) && action->isEnabled())
                dead << command + QLatin1Char('(') +
                            action->text().split(QLatin1Char('\t'), Qt::SkipEmptyParts).value(0) +
                            QLatin1Char(')');
        }
        dead.removeDuplicates();
        QVERIFY2(dead.isEmpty(), qPrintable(QStringLiteral("entries without handler: ") + dead.join(", ")));
    }

    void unknownCommandsAreNotRun()
    {
        QVERIFY(window->hasCommand(QStringLiteral("fuwSlot")));
        QVERIFY(!window->hasCommand(QStringLiteral("noSuchSlot")));
        QTest::ignoreMessage(QtDebugMsg, "没有处理的菜单命令：noSuchSlot");
        window->runCommand(QStringLiteral("noSuchSlot"));
    }
};

QTEST_MAIN(TestMainWindowWiring)
#include "tst_mainwindowwiring.moc"
