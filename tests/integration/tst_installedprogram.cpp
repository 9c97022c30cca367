// The program as a typist installs it: `cmake --install` into a private prefix, started from there
// with a fresh home, under openbox. Its data goes to the user's own folder, filled from what it
// ships; a finished session is in the history even when the program is killed right after; a
// second start keeps what the user changed; one copy runs per user and display.
#include "core/app/shippeddataseeder.h"
#include "core/history/practicehistory.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace
{

// Starts the tool, waits up to timeoutMs and returns its trimmed standard output; the exit code is
// not checked, and a tool that times out or never starts yields whatever it printed, possibly
// nothing.
QString run(const QString &program, const QStringList &args, const QProcessEnvironment &env = {},
            int timeoutMs = 20000)
{
    QProcess tool;
    // An empty environment means the tool inherits the test's own, including its DISPLAY.
    if (!env.isEmpty())
        tool.setProcessEnvironment(env);
    tool.start(program, args);
    tool.waitForFinished(timeoutMs);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList &args, const QProcessEnvironment &env = {})
{
    return run(QStringLiteral("xdotool"), args, env);
}

// Polls every 50 ms through QTest::qWait so the event loop keeps running; the condition is checked
// before the clock, so one that already holds returns true even with a zero timeout.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 30000)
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

// A missing or unreadable file yields an empty array instead of failing.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened, was truncated and took every byte.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every file below `folder` with its size and modification time, to see that nothing changed.
QStringList listing(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries << QStringLiteral("%1 %2 %3")
                       .arg(it.filePath())
                       .arg(it.fileInfo().size())
                       .arg(it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    // Sorting makes two listings comparable whatever order the iterator walked the tree in.
    entries.sort();
    return entries;
}

// An xdotool regular expression anchored at both ends, trailing space included, so only the main
// window matches and not dialogs.
const QString mainWindowTitle = QStringLiteral("^墨竹跟打器v1.68 $");

} // namespace

class TestInstalledProgram : public QObject
{
    Q_OBJECT

private:
    // Holds the install prefix, every home and the working folder, and is removed together with
    // the test object.
    QTemporaryDir workDir;
    QString prefix;
    QString shipped;

    QString program() const { return prefix + QStringLiteral("/bin/mozhu"); }
    QString home(const QString &name) const { return workDir.filePath(QStringLiteral("home-") + name); }
    // The default XDG data folder under HOME, which holds because sessionEnvironment removes
    // XDG_DATA_HOME.
    QString userData(const QString &name) const { return home(name) + QStringLiteral("/.local/share/mozhu"); }

    // A clean session environment: the home decides every per-user folder.
    QProcessEnvironment sessionEnvironment(const QString &homeName, const QString &display = {}) const
    {
        // The system environment keeps PATH and the test's DISPLAY; removing the XDG and platform
        // variables keeps the test's own settings from choosing folders or the platform for the
        // program.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                                 "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home(homeName));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        // The home is created here so the program finds an existing HOME.
        QDir().mkpath(home(homeName));
        return env;
    }

    // With forwarded channels the copy's output goes to the test log and cannot be read back; a
    // failing QVERIFY here returns only from this helper, so the caller carries on after the
    // failure is recorded.
    void start(QProcess &copy, const QProcessEnvironment &env)
    {
        // Started from a folder of its own, to see that nothing is written where it starts.
        const QString cwd = workDir.filePath(QStringLiteral("cwd"));
        QDir().mkpath(cwd);
        copy.setWorkingDirectory(cwd);
        copy.setProcessEnvironment(env);
        copy.setProcessChannelMode(QProcess::ForwardedChannels);
        copy.start(program(), QStringList());
        QVERIFY(copy.waitForStarted());
    }

    // Returns the first id xdotool prints, or an empty string once waitFor's 30 seconds run out;
    // env lets the search look at another display.
    static QString waitForWindow(const QString &pattern, const QProcessEnvironment &env = {})
    {
        QString id;
        waitFor([&] {
            id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          pattern},
                         env)
                     .section(QLatin1Char('\n'), 0, 0);
            return !id.isEmpty();
        });
        return id;
    }

    // Does nothing for a copy that already ended; a copy that ignores SIGTERM for 20 seconds is
    // killed.
    static void stop(QProcess &copy)
    {
        if (copy.state() == QProcess::NotRunning)
            return;
        copy.terminate(); // SIGTERM ends the loop at once, as at the end of a desktop session
        if (!copy.waitForFinished(20000)) {
            copy.kill();
            copy.waitForFinished(5000);
        }
    }

    static QString clipboard()
    {
        return run(QStringLiteral("xclip"),
                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    }

    // Closing the write channel sends end of input so xclip takes the text; reading it back until
    // it matches ensures the program's clipboard load sees this text and not an older one.
    static bool setClipboard(const QString &text)
    {
        QProcess clip;
        clip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
        if (!clip.waitForStarted())
            return false;
        clip.write(text.toUtf8());
        clip.closeWriteChannel();
        return clip.waitForFinished(10000) && waitFor([&] { return clipboard() == text; }, 5000);
    }

private slots:
    // Installs only the program component from the build tree into the private prefix, allowing
    // five minutes, then checks that the binary, a shipped code table, the desktop entry and the
    // icon landed there.
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        prefix = workDir.filePath(QStringLiteral("usr"));
        QProcess install;
        install.setProcessChannelMode(QProcess::ForwardedChannels);
        install.start(QStringLiteral("cmake"),
                      {QStringLiteral("--install"), QStringLiteral(MZ_BINARY_DIR), QStringLiteral("--prefix"),
                       prefix, QStringLiteral("--component"), QStringLiteral("program")});
        QVERIFY(install.waitForFinished(300000));
        QCOMPARE(install.exitCode(), 0);
        shipped = prefix + QStringLiteral("/share/mozhu/data");
        QVERIFY(QFile::exists(program()));
        QVERIFY(QFile::exists(shipped + QStringLiteral("/编码文件/86.txt")));
        QVERIFY(QFile::exists(prefix + QStringLiteral("/share/applications/cn.mozhu.Mozhu.desktop")));
        QVERIFY(QFile::exists(prefix + QStringLiteral("/share/icons/hicolor/48x48/apps/cn.mozhu.Mozhu.png")));
    }

    void firstStartFillsTheUsersFolderAndTypingWorks()
    {
        // Snapshot of the prefix, compared at the end to show the program wrote nothing into its
        // install.
        const QStringList installedBefore = listing(prefix);
        QProcess copy;
        start(copy, sessionEnvironment(QStringLiteral("a")));
        const QString window = waitForWindow(mainWindowTitle);
        QVERIFY2(!window.isEmpty(), "the installed program showed no window");

        const QString data = userData(QStringLiteral("a"));
        QCOMPARE(contents(data + QStringLiteral("/编码文件/86.txt")),
                 contents(shipped + QStringLiteral("/编码文件/86.txt")));
        QCOMPARE(contents(data + QStringLiteral("/mb/五笔.txt")),
                 contents(shipped + QStringLiteral("/mb/五笔.txt")));
        QVERIFY(QDir(data + QStringLiteral("/文章")).entryList({QStringLiteral("*.txt")}).size() > 10);
        // Waited for rather than checked, since the settings file may appear after the window
        // does.
        QVERIFY(waitFor([&] { return QFile::exists(data + QStringLiteral("/CONFIG/settings.ini")); }));

        // A text loads from the clipboard (Alt+E) and typing it through ends the session with a
        // result line on the clipboard.
        const QString text = QStringLiteral("installedtyping");
        QVERIFY(setClipboard(text));
        // The window must be active before Alt+E, or the key goes to whichever window has focus.
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        QVERIFY(waitFor([&] { return xdotool({QStringLiteral("getactivewindow")}) == window; }, 10000));
        xdotool({QStringLiteral("key"), QStringLiteral("alt+e")});
        QTest::qWait(300); // the loader runs on the next turn of the program's loop
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
        // The result line replaces the typed text on the clipboard, so this waits for the
        // program's name to show up there; on failure the clipboard's current text is printed.
        QVERIFY2(waitFor([&] { return clipboard().contains(QStringLiteral("墨竹跟打器")); }),
                 qPrintable(clipboard()));
        const QString resultLine = clipboard();
        QVERIFY(resultLine.startsWith(QStringLiteral("第1段")));
        // Killed right after the result appeared: the session is in the history all the same.
        copy.kill();
        QVERIFY(copy.waitForFinished(10000));
        PracticeHistory history;
        QVERIFY(history.open(data + QStringLiteral("/CONFIG/history.sqlite")));
        const QVector<SessionRecord> rows = history.sessions();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().resultLine, resultLine);
        QCOMPARE(rows.first().title, QStringLiteral("剪切板"));
        // For the fifteen characters of "installedtyping" the stored length must be 15.
        QCOMPARE(rows.first().textLength, text.size());

        // Nothing was written beside the program or where it was started.
        QCOMPARE(listing(prefix), installedBefore);
        QVERIFY(listing(workDir.filePath(QStringLiteral("cwd"))).isEmpty());
    }

    void secondStartKeepsWhatTheUserChanged()
    {
        const QString data = userData(QStringLiteral("a"));
        // Relies on the first test having run with home "a"; the manifest written then marks the
        // folder as already filled.
        QVERIFY(QFile::exists(data + QStringLiteral("/") + ShippedDataSeeder::manifestName()));
        // The user changes a setting and his code table; meanwhile a new version ships an article.
        {
            // The inner scope destroys the QSettings, writing the value to the file before the
            // program starts.
            QSettings ini(data + QStringLiteral("/CONFIG/settings.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("MzConfig/Zdmc"), 3);
        }
        const QByteArray ownTable = contents(data + QStringLiteral("/编码文件/86.txt")) + "我的词\twdc\n";
        QVERIFY(write(data + QStringLiteral("/编码文件/86.txt"), ownTable));
        // Written into the installed data, standing for an article a newer install ships; the
        // second start must copy it while keeping both user changes.
        QVERIFY(write(shipped + QStringLiteral("/文章/新到的文章.txt"), "新到的文章内容"));

        QProcess copy;
        start(copy, sessionEnvironment(QStringLiteral("a")));
        QVERIFY(!waitForWindow(mainWindowTitle).isEmpty());
        stop(copy);

        QCOMPARE(contents(data + QStringLiteral("/编码文件/86.txt")), ownTable);
        QSettings ini(data + QStringLiteral("/CONFIG/settings.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("MzConfig/Zdmc")).toInt(), 3);
        QCOMPARE(contents(data + QStringLiteral("/文章/新到的文章.txt")), QByteArray("新到的文章内容"));
    }

    void oneCopyPerUserAndDisplay()
    {
        QProcess first;
        start(first, sessionEnvironment(QStringLiteral("a")));
        QVERIFY(!waitForWindow(mainWindowTitle).isEmpty());

        // The same user on the same display, even with another home: refused.
        QProcess again;
        // Home "b" on the same display still meets the first copy's lock, so the refusal box
        // appears; Return dismisses it and the copy exits with code 1.
        start(again, sessionEnvironment(QStringLiteral("b")));
        const QString box = waitForWindow(QStringLiteral("^提示$"));
        QVERIFY2(!box.isEmpty(), "the second copy on the same display was not refused");
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QVERIFY(again.waitForFinished(20000));
        QCOMPARE(again.exitCode(), 1);

        // The same user on a second display: runs beside the first.
        QProcess xvfb;
        // Separate channels are needed to read the display number that -displayfd 1 makes Xvfb
        // print on its standard output.
        xvfb.setProcessChannelMode(QProcess::SeparateChannels);
        xvfb.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
        QVERIFY(xvfb.waitForStarted());
        QVERIFY(waitFor([&] { return xvfb.canReadLine(); }, 20000));
        // Xvfb prints only the number, so the colon is added to form a DISPLAY value.
        const QString secondDisplay = QLatin1Char(':') + QString::fromLatin1(xvfb.readLine()).trimmed();
        const QProcessEnvironment other = sessionEnvironment(QStringLiteral("b"), secondDisplay);
        QProcess beside;
        start(beside, other);
        // The search runs with the other environment so xdotool looks at the new display.
        QVERIFY2(!waitForWindow(mainWindowTitle, other).isEmpty(),
                 "the copy on a second display was refused");
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(beside.state(), QProcess::Running);
        stop(beside);
        stop(first);
        // Xvfb is ended only after both copies have stopped.
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }

    void withoutAnyDisplayOneLineAndExitOne()
    {
        QProcessEnvironment env = sessionEnvironment(QStringLiteral("c"));
        env.remove(QStringLiteral("DISPLAY"));
        QProcess copy;
        // Started without the start helper so standard error is captured instead of forwarded.
        copy.setProcessEnvironment(env);
        copy.start(program(), QStringList());
        QVERIFY(copy.waitForFinished(20000));
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), 1);
        const QStringList lines =
            QString::fromUtf8(copy.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Exactly one non-empty line, naming the DISPLAY variable, with a normal exit and code 1.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(QStringLiteral("DISPLAY")));
    }
};

// The test itself needs no GUI; every window it checks belongs to the program it starts.
QTEST_GUILESS_MAIN(TestInstalledProgram)
#include "tst_installedprogram.moc"
