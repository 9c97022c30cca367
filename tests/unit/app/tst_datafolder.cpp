/*
 * Checks that DataFolder pins the data folder to the working directory seen at the first lookup or
 * at capture, so later directory changes don't move it. initTestCase records the starting
 * directory and cleanup restores it after each test, because every test changes the working
 * directory. The first test depends on running before any capture, and QtTest runs the slots in
 * declaration order.
 */
#include "core/app/datafolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The data folder is the working directory at start-up, whatever happens to the working directory later.
class TestDataFolder : public QObject
{
    Q_OBJECT

private:
    QString startDir_;

private slots:
    void initTestCase() { startDir_ = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(startDir_); }

    void withoutCaptureIsTheWorkingDirectoryOfTheFirstCall()
    {
        // Runs first: nothing captured yet.
        QTemporaryDir first;
        QVERIFY(QDir::setCurrent(first.path()));
        QCOMPARE(DataFolder::path(), QDir(first.path()).absolutePath());
        QTemporaryDir second;
        QVERIFY(QDir::setCurrent(second.path()));
        // Changing the working directory after the first lookup does not move the folder.
        QCOMPARE(DataFolder::path(), QDir(first.path()).absolutePath());
    }

    void captureFixesTheFolderAgainstLaterChanges()
    {
        QTemporaryDir data;
        QTemporaryDir elsewhere;
        QVERIFY(QDir::setCurrent(data.path()));
        DataFolder::capture();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        QCOMPARE(DataFolder::path(), QDir(data.path()).absolutePath());
        QVERIFY(QDir::isAbsolutePath(DataFolder::path()));
        // The captured folder is the working directory, not the executable's folder.
        QVERIFY(DataFolder::path() != QCoreApplication::applicationDirPath());
    }

    void filePathIsBelowTheFolder_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("below");
        QTest::newRow("code tables") << QStringLiteral("编码文件") << QStringLiteral("编码文件");
        QTest::newRow("nested") << QStringLiteral("字根/86/全部字根") << QStringLiteral("字根/86/全部字根");
        // Dot segments are resolved and the trailing slash is dropped, giving skin.
        QTest::newRow("dot segments") << QStringLiteral("./skin/../skin/") << QStringLiteral("skin");
    }

    void filePathIsBelowTheFolder()
    {
        QFETCH(QString, relative);
        QFETCH(QString, below);
        QTemporaryDir data;
        QVERIFY(QDir::setCurrent(data.path()));
        DataFolder::capture();
        // filePath builds on the captured folder, not on the directory current at the call.
        QVERIFY(QDir::setCurrent(startDir_));
        QCOMPARE(DataFolder::filePath(relative), QDir(data.path()).absolutePath() + QLatin1Char('/') + below);
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
