/*
 * Tests ArticleMenu, which builds menu entries from the .txt files of one folder and maps an entry
 * caption back to a file path. init gives each test a fresh QTemporaryDir, replacing the previous
 * one through the scoped pointer, and touch fills it with files. The checks cover sorting and
 * trimming of captions, the list fixed at construction while pathOf still resolves later files,
 * captions that must not resolve outside the folder, and a folder that does not exist.
 */
#include "core/text/articlemenu.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_ArticleMenu : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        dir_.reset(new QTemporaryDir);
        QVERIFY(dir_->isValid());
    }

    void listsTextFilesSortedIgnoringCase()
    {
        // The set mixes upper and lower case, a non-Latin name, a non-.txt file and a double
        // extension; the directory named sub.txt created below must not be listed either.
        for (const QString &name :
             {QStringLiteral("b.txt"), QStringLiteral("A.txt"), QStringLiteral("静夜思.txt"),
              QStringLiteral("c.doc"), QStringLiteral("x.txt.txt")})
            touch(name);
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("sub.txt")));

        const ArticleMenu menu(dir_->path());
        QStringList texts;
        for (const MenuEntry &entry : menu.entries()) {
            texts << entry.text;
            QCOMPARE(entry.command, QStringLiteral("menu1ActionClick"));
        }
        QCOMPARE(texts, (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("x"),
                                     QStringLiteral("静夜思")}));
        QCOMPARE(ArticleMenu::names(dir_->path()), texts);
        QCOMPARE(menu.pathOf(QStringLiteral("静夜思")),
                 QDir(dir_->path()).filePath(QStringLiteral("静夜思.txt")));
        // Every ".txt" is removed from the caption, yet the entry still opens its own file.
        QCOMPARE(menu.pathOf(QStringLiteral("x")), QDir(dir_->path()).filePath(QStringLiteral("x.txt.txt")));
    }

    void listIsNotRefreshed()
    {
        touch(QStringLiteral("a.txt"));
        const ArticleMenu menu(dir_->path());
        touch(QStringLiteral("b.txt"));
        // entries() keeps what the constructor found, so the file created afterwards is not
        // counted.
        QCOMPARE(menu.entries().size(), 1);
        // An entry added later still names a file of the folder.
        QCOMPARE(menu.pathOf(QStringLiteral("b")), QDir(dir_->path()).filePath(QStringLiteral("b.txt")));
    }

    void entryTextsThatLeaveTheFolder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("path") << QStringLiteral("../secret");
        QTest::newRow("backslash") << QStringLiteral("..\\secret");
        QTest::newRow("empty") << QString();
    }

    void entryTextsThatLeaveTheFolder()
    {
        QFETCH(QString, text);
        const ArticleMenu menu(dir_->path());
        // pathOf answers with an empty string for a parent reference, a path with either
        // separator, and an empty caption.
        QVERIFY(menu.pathOf(text).isEmpty());
    }

    void missingFolder()
    {
        const ArticleMenu menu(dir_->filePath(QStringLiteral("文章")));
        QVERIFY(menu.entries().isEmpty());
    }

private:
    // Creates the file with one byte of content; the QFile closes it when the helper returns.
    void touch(const QString &name)
    {
        QFile file(QDir(dir_->path()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    QScopedPointer<QTemporaryDir> dir_;
};

QTEST_GUILESS_MAIN(tst_ArticleMenu)
#include "tst_articlemenu.moc"
