// The theoretical code length of one text under every table of a folder, each table parsed once.
#include "core/codetable/codetablecache.h"
#include "core/diagnosis/codelengthcomparison.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCodeLengthComparison : public QObject
{
    Q_OBJECT

private slots:
    void everyTableOfTheFolderSideBySide();
};

namespace
{

void write(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

} // namespace

void TestCodeLengthComparison::everyTableOfTheFolderSideBySide()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Phrase table: 我们 in two keys; single-character table: four keys for the same two characters.
    write(dir.filePath(QStringLiteral("phrases.txt")), QStringLiteral("我们\ttw\n我\tq\n们\twu\n"));
    write(dir.filePath(QStringLiteral("singles.txt")), QStringLiteral("我\tqq\n们\twu\n"));
    write(dir.filePath(QStringLiteral("notes.md")), QStringLiteral("not a table\n"));
    const QString text = QStringLiteral("我们我们");

    CodeTableCache cache;
    const QVector<CodeLengthComparison::Row> rows = CodeLengthComparison::compute(cache, dir.path(), text);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).table, QStringLiteral("phrases.txt"));
    QCOMPARE(rows.at(0).value(), 1.0);
    QCOMPARE(rows.at(1).table, QStringLiteral("singles.txt"));
    QCOMPARE(rows.at(1).value(), 2.0);
    QCOMPARE(cache.parseCount(), 2);

    // A second text reads no file again.
    const auto again = CodeLengthComparison::compute(cache, dir.path(), QStringLiteral("我"));
    QCOMPARE(again.at(0).value(), 1.0);
    QCOMPARE(again.at(1).value(), 2.0);
    QCOMPARE(cache.parseCount(), 2);
}

QTEST_GUILESS_MAIN(TestCodeLengthComparison)
#include "tst_codelengthcomparison.moc"
