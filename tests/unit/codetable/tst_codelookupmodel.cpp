// The code lookup window's tables: listing, opening through the shared cache, lookups after changes.
#include "core/codetable/codelookupmodel.h"
#include "core/codetable/codetablecache.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCodeLookupModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listsTextFilesByName();
    void missingFolderListsNothing();
    void searchRendersBothForms();
    void emptyTextClearsResult();
    void unopenableTableFindsNothing();
    void vanishedTableGivesNoResult();
    void changedTableIsReadAgain();
    void switchingTablesChangesCodes();
    void tableIsParsedOnceForRepeatedSearches();

private:
    // Truncate makes rewriting an existing table replace its content, which
    // changedTableIsReadAgain relies on.
    void write(const QString &name, const QByteArray &content);

    // init() replaces this before each test, so the previous temporary folder is deleted and every
    // test starts fresh.
    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;
};

void TestCodeLookupModel::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    folder_ = dir_->filePath(QStringLiteral("编码文件"));
    QVERIFY(QDir().mkpath(folder_));
    // b.txt and a.txt give 工 different codes, so a result shows which table answered.
    write(QStringLiteral("b.txt"), "工\ta\n人\tw\n");
    write(QStringLiteral("a.txt"), "工\tx\n");
}

void TestCodeLookupModel::write(const QString &name, const QByteArray &content)
{
    QFile file(folder_ + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
}

void TestCodeLookupModel::listsTextFilesByName()
{
    write(QStringLiteral("notes.dat"), "x");
    write(QStringLiteral("86.rcc"), "x");
    // Only regular .txt files are listed, sorted by name; the .dat file, the .rcc file and a
    // directory named "sub.txt" are left out.
    QVERIFY(QDir(folder_).mkdir(QStringLiteral("sub.txt")));
    QCOMPARE(CodeLookupModel::tableNames(folder_),
             QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

void TestCodeLookupModel::missingFolderListsNothing()
{
    // A folder that does not exist lists nothing rather than failing.
    QVERIFY(CodeLookupModel::tableNames(dir_->filePath(QStringLiteral("none"))).isEmpty());
}

void TestCodeLookupModel::searchRendersBothForms()
{
    CodeTableCache cache;
    CodeLookupModel model(cache, folder_);
    QVERIFY(model.open(QStringLiteral("b.txt")));
    QCOMPARE(model.search(QStringLiteral("工人！"), false), std::optional<QString>(QStringLiteral("a w ！")));
    // The second argument picks the form that keeps each word before its code.
    QCOMPARE(model.search(QStringLiteral("工人！"), true),
             std::optional<QString>(QStringLiteral("工a 人w ！")));
}

void TestCodeLookupModel::emptyTextClearsResult()
{
    CodeTableCache cache;
    CodeLookupModel model(cache, folder_);
    // Even without a table an empty text clears the result.
    QCOMPARE(model.search(QString(), false), std::optional<QString>(QString()));
}

void TestCodeLookupModel::unopenableTableFindsNothing()
{
    CodeTableCache cache;
    CodeLookupModel model(cache, folder_);
    // The debug message is expected, and the failed open leaves search returning no value instead
    // of an empty string.
    QTest::ignoreMessage(QtDebugMsg, "can't open this zk.txt!!");
    QVERIFY(!model.open(QStringLiteral("missing.txt")));
    QCOMPARE(model.search(QStringLiteral("工人"), false), std::nullopt);
    // A folder where a file is expected cannot be read either.
    QVERIFY(QDir(folder_).mkdir(QStringLiteral("dir.txt")));
    QTest::ignoreMessage(QtDebugMsg, "can't open this zk.txt!!");
    QVERIFY(!model.open(QStringLiteral("dir.txt")));
    QCOMPARE(model.search(QStringLiteral("工人"), false), std::nullopt);
}

void TestCodeLookupModel::vanishedTableGivesNoResult()
{
    CodeTableCache cache;
    CodeLookupModel model(cache, folder_);
    QVERIFY(model.open(QStringLiteral("b.txt")));
    // The table is deleted after a successful open, so search checks the file again and gives no
    // value.
    QVERIFY(QFile::remove(folder_ + QStringLiteral("/b.txt")));
    QCOMPARE(model.search(QStringLiteral("工人"), false), std::nullopt);
}

void TestCodeLookupModel::changedTableIsReadAgain()
{
    CodeTableCache cache;
    CodeLookupModel model(cache, folder_);
    QVERIFY(model.open(QStringLiteral("b.txt")));
    QCOMPARE(model.search(QStringLiteral("工人"), false), std::optional<QString>(QStringLiteral("a w ")));
    // The new content replaces both lines, and the next search sees the phrase code, so a changed
    // file is parsed again.
    write(QStringLiteral("b.txt"), "工人\taww\n");
    QCOMPARE(model.search(QStringLiteral("工人"), false), std::optional<QString>(QStringLiteral("aww ")));
}

void TestCodeLookupModel::switchingTablesChangesCodes()
{
    CodeTableCache cache;
    CodeLookupModel model(cache, folder_);
    QVERIFY(model.open(QStringLiteral("b.txt")));
    // The last open replaces the current table, and 人 is missing from a.txt, so it stays uncoded.
    QVERIFY(model.open(QStringLiteral("a.txt")));
    QCOMPARE(model.currentName(), QStringLiteral("a.txt"));
    QCOMPARE(model.search(QStringLiteral("工人"), true), std::optional<QString>(QStringLiteral("工x 人")));
}

void TestCodeLookupModel::tableIsParsedOnceForRepeatedSearches()
{
    CodeTableCache cache;
    // The cache parses b.txt once before the model exists. The model's open and three searches
    // reuse that entry, so the parse count stays at one.
    QVERIFY(cache.open(folder_ + QStringLiteral("/b.txt")));
    CodeLookupModel model(cache, folder_);
    QVERIFY(model.open(QStringLiteral("b.txt")));
    for (int i = 0; i < 3; ++i)
        QVERIFY(model.search(QStringLiteral("工"), false).has_value());
    QCOMPARE(cache.parseCount(), 1);
}

QTEST_GUILESS_MAIN(TestCodeLookupModel)
#include "tst_codelookupmodel.moc"
