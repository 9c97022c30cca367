// The type-along loop as a user lives it, under openbox: the service and the program started the way
// ./run starts them, a chat group window of another toolkit beside them, keys typed through XTest.
#include "core/app/settings.h"
#include "core/session/resultline.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xlib.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/types.h>

namespace
{
const QString groupTitle = QStringLiteral("跟打练习群");

QString run(const QString &program, const QStringList &args, int timeoutMs = 10000)
{
    QProcess tool;
    tool.start(program, args);
    tool.waitForFinished(timeoutMs);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList &args)
{
    return run(QStringLiteral("xdotool"), args);
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

QString firstVisible(const QStringList &search)
{
    return xdotool(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + search)
        .section(QLatin1Char('\n'), 0, 0);
}

QString activeWindow()
{
    return xdotool({QStringLiteral("getactivewindow")});
}

// xdotool types a character the keyboard lacks by remapping a spare key code just before the key
// press; on a busy machine the program may read the key before the new mapping and lose the
// character. The characters get key codes of their own before the program starts instead, two per
// key code (the second with Shift). Key codes left empty, or holding only such characters, are used.
bool mapCharacters(const QString &text)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    int perCode = 0;
    KeySym *map = XGetKeyboardMapping(display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    QList<int> spare;
    for (int code = minCode; code <= maxCode; ++code) {
        bool free = true;
        for (int i = 0; i < perCode; ++i) {
            const KeySym symbol = map[(code - minCode) * perCode + i];
            free = free && (symbol == NoSymbol || symbol >= 0x1000100);
        }
        if (free)
            spare.append(code);
    }
    XFree(map);
    QList<KeySym> symbols;
    for (const QChar c : text) {
        const KeySym symbol = 0x1000000 + c.unicode();
        if (!symbols.contains(symbol))
            symbols.append(symbol);
    }
    const bool enough = (symbols.size() + 1) / 2 <= spare.size();
    for (int i = 0; enough && i < symbols.size(); i += 2) {
        KeySym pair[2] = {symbols.at(i), i + 1 < symbols.size() ? symbols.at(i + 1) : symbols.at(i)};
        XChangeKeyboardMapping(display, spare.takeFirst(), 2, pair, 1);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return enough;
}

// The key names xdotool presses for text, one key per character.
QStringList keyNames(const QString &text)
{
    QStringList names;
    for (const QChar c : text)
        names << QStringLiteral("U%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return names;
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The chat window: a Tk program that writes every message it sends into a file.
class ChatWindow
{
public:
    ChatWindow(const QString &folder, const QString &history)
        : sentPath_(folder + QStringLiteral("/sent.jsonl"))
    {
        QFile::remove(sentPath_);
        const QString historyPath = folder + QStringLiteral("/history.txt");
        QFile file(historyPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(history.toUtf8());
        file.close();
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(MZ_TEST_DATA "/../integration/chatwindow.py"),
                        QStringLiteral("--title"), groupTitle, QStringLiteral("--history"), historyPath,
                        QStringLiteral("--sent"), sentPath_});
    }
    ~ChatWindow()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }

    /// Waits until the window is on the screen and returns its id.
    QString waitForWindow()
    {
        // Tk puts UTF-8 into a WM_NAME marked Latin-1, so the window is found by its class.
        waitFor([this] {
            return !(id_ = firstVisible({QStringLiteral("--classname"), QStringLiteral("^mzchat$")}))
                        .isEmpty();
        });
        return id_;
    }

    QStringList sent() const
    {
        QStringList messages;
        QFile file(sentPath_);
        if (!file.open(QIODevice::ReadOnly))
            return messages;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonArray one = QJsonDocument::fromJson("[" + line + "]").array();
            messages << one.at(0).toString();
        }
        return messages;
    }

private:
    QProcess process_;
    QString sentPath_;
    QString id_;
};

} // namespace

class TestChatLoop : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir workDir;
    QString dataDir;
    QProcess launcher;
    QString serviceOutput;
    int port = 0;
    // Kept until cleanup() so that a failure's screenshot still shows it.
    std::unique_ptr<ChatWindow> chatWindow;

    ChatWindow &openChat(const QString &history)
    {
        chatWindow = std::make_unique<ChatWindow>(workDir.path(), history);
        return *chatWindow;
    }

    static QString mainWindowTitle() { return QStringLiteral("^墨竹跟打器v1.68 $"); }

    // Fills the data folder as ./run does and writes the settings: the defaults, changed as asked.
    void prepareData(const std::function<void(Settings &)> &change = {})
    {
        dataDir = workDir.filePath(QStringLiteral("var"));
        QDir(dataDir).removeRecursively();
        QVERIFY(QDir().mkpath(dataDir + QStringLiteral("/CONFIG")));
        QProcess gen;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MZ_BUILD_DIR"), QStringLiteral(MZ_BINARY_DIR));
        gen.setProcessEnvironment(env);
        gen.setProcessChannelMode(QProcess::ForwardedChannels);
        gen.start(QStringLiteral(MZ_TEST_DATA "/../../scripts/gen-data"), {dataDir});
        QVERIFY(gen.waitForFinished(120000));
        QCOMPARE(gen.exitCode(), 0);
        Settings values;
        if (change)
            change(values);
        QVERIFY(values.save(dataDir + QStringLiteral("/CONFIG/settings.ini")));
    }

    // scripts/start, as ./run calls it, on a port of its own.
    void startProgram()
    {
        port = freePort();
        QVERIFY(port > 0);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MZ_BUILD_DIR"), QStringLiteral(MZ_BINARY_DIR));
        env.insert(QStringLiteral("MZ_SERVICE_PORT"), QString::number(port));
        // The per-user record store goes into the test's folder, not the real configuration, and
        // the single-instance token too: a copy of the program running elsewhere on the machine
        // must not turn this one away.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), workDir.filePath(QStringLiteral("config")));
        QDir().mkpath(workDir.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("TMPDIR"), workDir.filePath(QStringLiteral("tmp")));
        launcher.setProcessEnvironment(env);
        launcher.setProcessChannelMode(QProcess::SeparateChannels);
        launcher.setReadChannel(QProcess::StandardOutput);
        connect(&launcher, &QProcess::readyReadStandardOutput, this,
                [this] { serviceOutput += QString::fromUtf8(launcher.readAllStandardOutput()); });
        launcher.start(QStringLiteral(MZ_TEST_DATA "/../../scripts/start"), {dataDir});
        QVERIFY(launcher.waitForStarted());
    }

    // Ends the program the way a session end does (SIGTERM); the launcher then stops the service.
    void stopProgram()
    {
        if (launcher.state() == QProcess::NotRunning)
            return;
        // The program is the launcher's child; the launcher stops the service once it has ended.
        const QString pid = QString::number(launcher.processId());
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
        if (children.open(QIODevice::ReadOnly)) {
            for (const QByteArray &child : children.readAll().split(' ')) {
                if (!child.trimmed().isEmpty())
                    ::kill(pid_t(child.trimmed().toLongLong()), SIGTERM);
            }
        }
        if (!launcher.waitForFinished(20000)) {
            launcher.kill();
            launcher.waitForFinished(5000);
        }
        disconnect(&launcher, nullptr, this, nullptr);
    }

    QString waitForMainWindow()
    {
        QString id;
        waitFor([&] {
            return !(id = firstVisible({QStringLiteral("--name"), mainWindowTitle()})).isEmpty();
        });
        return id;
    }

    // What a user does first: click into the program and press a key.
    static void pressInProgram(const QString &window, const QString &key)
    {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        QVERIFY(waitFor([&] { return activeWindow() == window; }, 10000));
        xdotool({QStringLiteral("key"), key});
    }

    static void typeInto(const QString &window, const QString &text)
    {
        QVERIFY(waitFor([&] { return activeWindow() == window; }, 10000));
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} +
                keyNames(text));
    }

    static void screenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("MZ_EVIDENCE_DIR");
        if (!folder.isEmpty())
            run(QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"), QDir(folder).filePath(name)});
    }

    static bool hasGenuineResult(const QStringList &messages, const QString &segmentLabel)
    {
        for (const QString &message : messages) {
            if (message.startsWith(segmentLabel + QLatin1Char(' ')) &&
                ResultLine::check(message) == ResultLine::Verdict::Genuine)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase() { QVERIFY(workDir.isValid()); }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            screenshot(
                QStringLiteral("failed-%1.png").arg(QString::fromLatin1(QTest::currentTestFunction())));
        stopProgram();
        chatWindow.reset();
    }

    // F5 picks the group, F4 fetches its last segment, the segment is typed, the result goes back.
    void fetchTypeAndSendTheResult()
    {
        prepareData();
        const QString content = QStringLiteral("春眠不觉晓处处闻啼鸟");
        ChatWindow &chat = openChat(QStringLiteral("群主 21:00:01\n今天练这一段\n群主 21:00:05\n春晓\n") +
                                    content + QStringLiteral("\n-----第1段-余0字"));
        const QString chatId = chat.waitForWindow();
        QVERIFY(!chatId.isEmpty());
        QVERIFY(mapCharacters(content));
        startProgram();
        const QString mainId = waitForMainWindow();
        QVERIFY2(!mainId.isEmpty(), "the program's window did not appear");

        // The program talks to the service on the port it was started with.
        QVERIFY2(
            waitFor([this] { return serviceOutput.contains(QStringLiteral("/Api/System/getBaseInfo 200")); }),
            qPrintable(serviceOutput));

        pressInProgram(mainId, QStringLiteral("F5"));
        pressInProgram(mainId, QStringLiteral("F4"));
        // The fetch goes through the chat window and comes back to the program ("激活跟打器").
        QVERIFY(waitFor([&] { return activeWindow() == chatId; }, 10000));
        QVERIFY(waitFor([&] { return activeWindow() == mainId; }, 10000));
        QVERIFY(chat.sent().isEmpty());

        typeInto(mainId, content);
        QVERIFY2(waitFor([&] { return !chat.sent().isEmpty(); }), "no result reached the chat window");
        const QStringList sent = chat.sent();
        QCOMPARE(sent.size(), 1);
        QVERIFY2(hasGenuineResult(sent, QStringLiteral("第1段")), qPrintable(sent.first()));
        QVERIFY(sent.first().contains(ResultLine::programTitle()));
        screenshot(QStringLiteral("chat-result.png"));

        // Ending the program ends the service with it.
        stopProgram();
        QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launcher.exitCode(), 0);
        QTcpServer reuse;
        QVERIFY2(reuse.listen(QHostAddress::LocalHost, quint16(port)), "the service still holds its port");
    }

    // 发文 shares the first segment into the group; typing it sends the result and the next segment.
    void publishTypeAndTheNextSegmentFollows()
    {
        prepareData([](Settings &values) { values.Fwzs = 12; });
        const QString article =
            QStringLiteral("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少床前明月光疑是地上霜");
        ChatWindow &chat = openChat(QStringLiteral("群主 21:00:01\n开始发文了"));
        QVERIFY(!chat.waitForWindow().isEmpty());
        QVERIFY(mapCharacters(article));
        startProgram();
        const QString mainId = waitForMainWindow();
        QVERIFY(!mainId.isEmpty());

        // The article is on the clipboard; the publisher's first entry takes it from there.
        QProcess clip;
        clip.start(QStringLiteral("xclip"),
                   {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
        QVERIFY(clip.waitForStarted());
        clip.write(article.toUtf8());
        clip.closeWriteChannel();
        QVERIFY(clip.waitForFinished(10000));

        pressInProgram(mainId, QStringLiteral("F5"));
        pressInProgram(mainId, QStringLiteral("F2"));
        QString formId;
        QVERIFY(waitFor([&] {
            return !(formId = firstVisible({QStringLiteral("--name"), QStringLiteral("^发文$")})).isEmpty();
        }));
        // From the preview back to the source list, which takes its first entry "剪切板", and on to
        // the last control of the window, the 发文 button.
        QVERIFY(waitFor([&] { return activeWindow() == formId; }, 10000));
        xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
        screenshot(QStringLiteral("publisher.png"));
        xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("space")});

        const QString first =
            QStringLiteral("剪切板\n") + article.left(12) + QStringLiteral("\n-----第1段-余18字");
        QVERIFY2(waitFor([&] { return chat.sent().contains(first); }),
                 qPrintable(chat.sent().join(QLatin1Char('|'))));

        typeInto(mainId, article.left(12));
        const QString second =
            QStringLiteral("剪切板\n") + article.mid(12, 12) + QStringLiteral("\n-----第2段-余6字");
        QVERIFY2(waitFor([&] { return chat.sent().contains(second); }),
                 qPrintable(chat.sent().join(QLatin1Char('|'))));
        const QStringList sent = chat.sent();
        // The result of the first segment went to the group between the two segments.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0), first);
        QVERIFY2(hasGenuineResult({sent.at(1)}, QStringLiteral("第1段")), qPrintable(sent.at(1)));
        QCOMPARE(sent.at(2), second);
        screenshot(QStringLiteral("chat-publishing.png"));
    }
};

QTEST_GUILESS_MAIN(TestChatLoop)
#include "tst_chatloop.moc"
