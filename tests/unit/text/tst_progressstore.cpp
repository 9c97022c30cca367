// Progress files: listing, the total kept in the .ini, the percentage, names kept inside the folder.
#include "core/text/progressstore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

class TestProgressStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void listsTextFilesSorted();
    void missingIniIsCreatedWithTheLength();
    void existingIniWins();
    void emptyTextWritesNoIni();
    void plainName_data();
    void plainName();
    void namesStayInsideTheFolder();
    void percentage_data();
    void percentage();

private:
    // Creates or truncates a file named name inside the store's folder and fills it with bytes. A
    // failed QVERIFY returns from this helper only, so the test is marked failed and the caller
    // carries on.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(QDir(store_.folder()).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Held by pointer so init can replace it for each test; assigning a new one destroys the
    // previous QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> dir_;
    ProgressStore store_;
};

void TestProgressStore::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    // The store works on a sub-folder, so files written next to it, as in
    // namesStayInsideTheFolder, can be told apart from files written inside it.
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("跟打进度")));
    store_ = ProgressStore(dir_->filePath(QStringLiteral("跟打进度")));
}

void TestProgressStore::listsTextFilesSorted()
{
    write(QStringLiteral("b.txt"), "x");
    write(QStringLiteral("A.txt"), "x");
    write(QStringLiteral("A.ini"), "x");
    // A save killed between writing and renaming leaves its temporary file: no entry of its own.
    write(QStringLiteral("b.txt.Qx7Rt2"), "x");
    // Only .txt files become names, with the extension removed; the .ini and the leftover
    // temporary file give no entry.
    QCOMPARE(store_.names(), (QStringList{"A", "b"}));
    // A folder that does not exist gives an empty list, not a failure.
    QVERIFY(ProgressStore(dir_->filePath(QStringLiteral("none"))).names().isEmpty());
}

void TestProgressStore::missingIniIsCreatedWithTheLength()
{
    write(QStringLiteral("诗.txt"), "春眠不觉晓");
    const TextFileReader::Result text = store_.readText(QStringLiteral("诗"));
    QCOMPARE(text.status, TextFileReader::Status::Ok);
    QCOMPARE(text.text, QStringLiteral("春眠不觉晓"));
    // Reading the text alone writes no .ini; only total creates one.
    QVERIFY(!QFile::exists(store_.iniPath(QStringLiteral("诗"))));

    // total receives the text length, 5 characters here, and with no .ini yet it stores that
    // length as Zdzs and returns it.
    const int total = store_.total(QStringLiteral("诗"), text.text.size());
    QCOMPARE(total, 5);
    // percentage(total, remaining): with 5 of 5 characters still remaining, (5 − 5) / 5 gives
    // 0.00%.
    QCOMPARE(ProgressStore::percentage(total, 5), QStringLiteral("0.00%"));
    // The file is in Qt's INI format with the group [AppConfig].
    const QSettings ini(store_.iniPath(QStringLiteral("诗")), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("AppConfig/Zdzs")).toInt(), 5);
    // Later openings keep the first total, so the percentage grows as the text shrinks.
    QCOMPARE(store_.total(QStringLiteral("诗"), 2), 5);
    // (5 − 2) / 5 = 0.6, shown with two decimals as 60.00%.
    QCOMPARE(ProgressStore::percentage(5, 2), QStringLiteral("60.00%"));
}

void TestProgressStore::existingIniWins()
{
    write(QStringLiteral("p.ini"), "[AppConfig]\nZdzs=300\nOther=1\n");
    QCOMPARE(store_.total(QStringLiteral("p"), 120), 300);
    write(QStringLiteral("q.ini"), "[Other]\nZdzs=7\n");
    // A Zdzs outside [AppConfig] is not read, and the total returned is 0 rather than the passed
    // length of 120.
    QCOMPARE(store_.total(QStringLiteral("q"), 120), 0);
}

void TestProgressStore::emptyTextWritesNoIni()
{
    // A zero length creates no .ini, and percentage with a zero total gives an empty string rather
    // than dividing by zero.
    QCOMPARE(store_.total(QStringLiteral("空"), 0), 0);
    QVERIFY(!QFile::exists(store_.iniPath(QStringLiteral("空"))));
    QVERIFY(ProgressStore::percentage(0, 0).isEmpty());
}

void TestProgressStore::plainName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("plain");
    QTest::newRow("plain") << "进度"
                           << "进度";
    // plainName keeps what follows the last / or \, so the parent steps and leading folders
    // disappear.
    QTest::newRow("parent") << "../../etc/passwd"
                            << "passwd";
    QTest::newRow("backslash") << "..\\x"
                               << "x";
    QTest::newRow("absolute") << "/tmp/a"
                              << "a";
    // A name that is only dots, or that ends in a separator, gives an empty plain name.
    QTest::newRow("dot dot") << ".."
                             << "";
    QTest::newRow("dot") << "."
                         << "";
    QTest::newRow("trailing slash") << "a/"
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
    // Dots inside a name are kept; only a whole component made of dots is dropped.
    QTest::newRow("inner dots") << "a..b"
                                << "a..b";
}

void TestProgressStore::plainName()
{
    QFETCH(QString, name);
    QFETCH(QString, plain);
    QCOMPARE(ProgressStore::plainName(name), plain);
}

void TestProgressStore::namesStayInsideTheFolder()
{
    // A name that climbs out of the folder reads and writes inside it instead.
    QFile outside(dir_->filePath(QStringLiteral("secret.txt")));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("outside");
    outside.close();
    // "../secret" becomes "secret" inside the folder, where no such file exists, so reading fails
    // even though secret.txt exists one level up.
    QCOMPARE(store_.readText(QStringLiteral("../secret")).status, TextFileReader::Status::CannotOpen);
    QCOMPARE(store_.textPath(QStringLiteral("../secret")), QDir(store_.folder()).filePath("secret.txt"));
    QVERIFY(store_.writeTotal(QStringLiteral("../escape"), 3));
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("escape.ini"))));
    QVERIFY(QFile::exists(QDir(store_.folder()).filePath(QStringLiteral("escape.ini"))));
    // An empty plain name makes writeTotal return false and readText report CannotOpen.
    QVERIFY(!store_.writeTotal(QStringLiteral(".."), 3));
    QCOMPARE(store_.readText(QStringLiteral("..")).status, TextFileReader::Status::CannotOpen);
}

void TestProgressStore::percentage_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QString>("shown");
    QTest::newRow("start") << 6000 << 6000 << "0.00%";
    QTest::newRow("third") << 3 << 2 << "33.33%";
    // 2 / 3 = 66.666…% is rounded to 66.67%, not cut to 66.66%.
    QTest::newRow("two thirds rounds") << 3 << 1 << "66.67%";
    QTest::newRow("done") << 10 << 0 << "100.00%";
    // A remaining count above the total gives a negative share: (10 − 15) / 10 = −50.00%.
    QTest::newRow("grown beyond total") << 10 << 15 << "-50.00%";
    // Found by fuzzing: a total edited in the file down to the smallest int overflowed the difference.
    QTest::newRow("smallest total") << std::numeric_limits<int>::min() << 3 << "100.00%";
}

void TestProgressStore::percentage()
{
    QFETCH(int, total);
    QFETCH(int, remaining);
    QFETCH(QString, shown);
    QCOMPARE(ProgressStore::percentage(total, remaining), shown);
}

QTEST_GUILESS_MAIN(TestProgressStore)
#include "tst_progressstore.moc"
