/*
 * Checks what an installed build needs around start-up: ShippedDataSeeder filling the user's
 * folder from shipped data, InstallLayout finding that data, SingleInstance's key per user and
 * display, and DisplaySession choosing the Qt platform from environment values. The seeder tests
 * call seed() repeatedly on the same two temporary folders and read the report counts, so each
 * result depends on what the earlier seeds left. DisplaySession::choose gets lambdas in place of
 * the environment and the plugin lookup, so each data row sets every input.
 */
#include "core/app/displaysession.h"
#include "core/app/installlayout.h"
#include "core/app/shippeddataseeder.h"
#include "core/app/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The installed program's layout: the user's own data folder filled from the shipped data, one
// running copy per user and display, and the choice of window system before Qt starts.
class TestInstallLayout : public QObject
{
    Q_OBJECT

private:
    // Creates the parent folders and truncates any old content; a failed open is recorded as a
    // test failure but returns only from put.
    static void put(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QByteArray get(const QString &path)
    {
        QFile file(path);
        // The marker keeps a missing file from comparing equal to an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    void firstStartCopiesEverythingShipped()
    {
        QTemporaryDir shipped, user;
        put(shipped.filePath("编码文件/86.txt"), "a\t工\n");
        put(shipped.filePath("文章/一.txt"), "春眠不觉晓");
        // The destination mozhu does not exist yet, and seeding creates it.
        const auto report = ShippedDataSeeder(shipped.path(), user.filePath("mozhu")).seed();
        QCOMPARE(report.added, 2);
        QVERIFY(report.failures.isEmpty());
        QCOMPARE(get(user.filePath("mozhu/编码文件/86.txt")), QByteArray("a\t工\n"));
        QCOMPARE(get(user.filePath("mozhu/文章/一.txt")), QByteArray("春眠不觉晓"));
    }

    void upgradeRespectsWhatTheUserDid()
    {
        QTemporaryDir shipped, user;
        const QString s = shipped.path(), u = user.path();
        put(s + "/left.txt", "v1");
        put(s + "/edited.txt", "v1");
        put(s + "/deleted.txt", "v1");
        put(s + "/same.txt", "v1");
        // This settings file has no shipped counterpart, so the seeder must leave it alone.
        put(u + "/CONFIG/settings.ini", "[MzConfig]\nFont1=x\n");
        // All four shipped files count as added; the user's settings file is not counted.
        QCOMPARE(ShippedDataSeeder(s, u).seed().added, 4);

        // The user edits one file and deletes another; then a new version ships.
        put(u + "/edited.txt", "mine");
        QVERIFY(QFile::remove(u + "/deleted.txt"));
        put(s + "/left.txt", "v2");
        put(s + "/edited.txt", "v2");
        put(s + "/deleted.txt", "v2");
        put(s + "/new.txt", "v2");

        // Of the second seed's counts, added is new.txt and updated is left.txt.
        const auto report = ShippedDataSeeder(s, u).seed();
        QCOMPARE(get(u + "/left.txt"), QByteArray("v2"));     // untouched: upgraded
        QCOMPARE(get(u + "/edited.txt"), QByteArray("mine")); // edited: kept
        QVERIFY(!QFile::exists(u + "/deleted.txt"));          // deleted: stays deleted
        // same.txt shipped unchanged and stays v1.
        QCOMPARE(get(u + "/same.txt"), QByteArray("v1"));
        QCOMPARE(get(u + "/new.txt"), QByteArray("v2"));
        QCOMPARE(get(u + "/CONFIG/settings.ini"), QByteArray("[MzConfig]\nFont1=x\n"));
        QCOMPARE(report.added, 1);
        QCOMPARE(report.updated, 1);
        QCOMPARE(report.kept, 2);

        // A third start with nothing new changes nothing.
        const auto again = ShippedDataSeeder(s, u).seed();
        // A third run with no new shipped content adds and updates nothing, and the edited file is
        // still the user's.
        QCOMPARE(again.added + again.updated, 0);
        QCOMPARE(get(u + "/edited.txt"), QByteArray("mine"));
    }

    void aFileTheUserHadBeforeIsNeverReplaced()
    {
        QTemporaryDir shipped, user;
        put(shipped.filePath("编码文件/86.txt"), "shipped");
        // A file already present before the first seed is counted as kept and not overwritten.
        put(user.filePath("编码文件/86.txt"), "his own table");
        const auto report = ShippedDataSeeder(shipped.path(), user.path()).seed();
        QCOMPARE(report.kept, 1);
        QCOMPARE(get(user.filePath("编码文件/86.txt")), QByteArray("his own table"));
    }

    void anUnwritableFolderIsReportedNotHidden()
    {
        QTemporaryDir shipped, user;
        put(shipped.filePath("文章/一.txt"), "x");
        // A plain file sits where the folder should be; the copy fails, and the failure is listed
        // by its relative path.
        put(user.filePath("文章"), "a file where the folder should be");
        const auto report = ShippedDataSeeder(shipped.path(), user.path()).seed();
        QCOMPARE(report.failures, QStringList{QStringLiteral("文章/一.txt")});
    }

    void shippedDataIsFoundOnlyBesideAnInstalledExecutable()
    {
        QTemporaryDir prefix;
        QDir(prefix.path()).mkpath("bin");
        // Without share/mozhu/data next to bin, no shipped folder is returned.
        QCOMPARE(InstallLayout::shippedDataFolder(prefix.filePath("bin")), QString());
        QDir(prefix.path()).mkpath("share/mozhu/data");
        // Found from bin as the share/mozhu/data folder under the same prefix.
        QCOMPARE(InstallLayout::shippedDataFolder(prefix.filePath("bin")),
                 prefix.filePath("share/mozhu/data"));
        // A build folder is no installation, whatever lies around it.
        QDir(prefix.path()).mkpath("build/src");
        // An empty result is expected for build/src even though prefix/share/mozhu/data exists.
        QCOMPARE(InstallLayout::shippedDataFolder(prefix.filePath("build/src")), QString());
    }

    void oneCopyPerUserAndDisplay()
    {
        const QString key = SingleInstance::sessionKey("MZ", 1000, ":0");
        // A screen suffix does not change the key, but another user id, display number or Wayland
        // socket does.
        QCOMPARE(SingleInstance::sessionKey("MZ", 1000, ":0.0"), key);
        QVERIFY(SingleInstance::sessionKey("MZ", 1001, ":0") != key);
        QVERIFY(SingleInstance::sessionKey("MZ", 1000, ":1") != key);
        QVERIFY(SingleInstance::sessionKey("MZ", 1000, "wayland-0") != key);
    }

    void windowSystemChoice_data()
    {
        // display, wayland and requested are the DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM
        // values; notice says whether a message is expected.
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("requested");
        QTest::addColumn<bool>("waylandPlugin");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("notice");
        QTest::newRow("X11") << QByteArray(":0") << QByteArray() << QByteArray() << false << true
                             << QByteArray("xcb") << false;
        // With both an X display and Wayland present, xcb is chosen and no notice is given.
        QTest::newRow("Wayland with XWayland") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray()
                                               << true << true << QByteArray("xcb") << false;
        // Wayland alone with the plugin present gives wayland, together with a notice.
        QTest::newRow("Wayland alone") << QByteArray() << QByteArray("wayland-0") << QByteArray() << true
                                       << true << QByteArray("wayland") << true;
        // Without the Wayland plugin there is nothing usable, the platform is empty, and a notice
        // is given.
        QTest::newRow("Wayland alone, no Qt plugin")
            << QByteArray() << QByteArray("wayland-0") << QByteArray() << false << false << QByteArray()
            << true;
        QTest::newRow("no display") << QByteArray() << QByteArray() << QByteArray() << true << false
                                    << QByteArray() << true;
        // An explicit request gives an empty platform: usable with offscreen and no notice, but
        // with wayland a notice is still expected.
        QTest::newRow("offscreen asked for") << QByteArray() << QByteArray() << QByteArray("offscreen")
                                             << false << true << QByteArray() << false;
        QTest::newRow("wayland asked for") << QByteArray(":0") << QByteArray("wayland-0")
                                           << QByteArray("wayland") << true << true << QByteArray() << true;
    }
    void windowSystemChoice()
    {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, requested);
        QFETCH(bool, waylandPlugin);
        // Maps the three variable names to the row's values; any other name reads as empty.
        const auto env = [&](const char *name) -> QByteArray {
            const QByteArray n(name);
            return n == "DISPLAY"           ? display
                   : n == "WAYLAND_DISPLAY" ? wayland
                   : n == "QT_QPA_PLATFORM" ? requested
                                            : QByteArray();
        };
        const auto choice = DisplaySession::choose(
            env, [&](const char *name) { return waylandPlugin && QByteArray(name) == "wayland"; });
        QTEST(choice.usable, "usable");
        QTEST(choice.platform, "platform");
        QTEST(!choice.message.isEmpty(), "notice");
        // A notice given with a usable choice must contain the quoted phrase; notices for unusable
        // choices are not checked for it.
        if (choice.usable && !choice.message.isEmpty())
            QVERIFY(choice.message.contains(QStringLiteral("老板键")));
    }
};

QTEST_GUILESS_MAIN(TestInstallLayout)
#include "tst_installlayout.moc"
