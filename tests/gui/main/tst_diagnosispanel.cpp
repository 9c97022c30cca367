// 打法诊断 from the 功能 menu: the status bar line after each session and the window's tables.
#include "core/codetable/codetableservice.h"
#include "gui/diagnosis/diagnosiswindow.h"
#include "gui/main/diagnosispanel.h"
#include "gui/main/panelrig.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The reference text for both tests, five characters that the session types in this order.
const QString kText = QStringLiteral("我们中人国");

// A failed open stops only this helper, because QVERIFY returns from the function it sits in; the
// caller's test then fails on the recorded failure. The file is written as UTF-8 and closed when
// the QFile leaves scope.
void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// An empty cell gives an empty string instead of being skipped. The list therefore always has
// rowCount entries, and a missing cell shows up in the comparison rather than shifting the later
// cells.
QStringList column(const QTableWidget *table, int c)
{
    QStringList cells;
    for (int r = 0; r < table->rowCount(); ++r)
        cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return cells;
}

// 我 and 们 one by one, 中 by its full code, 人 as the second candidate, 国 typed wrong, taken
// back with Backspace and typed again.
void typeHandWorkedSession(SessionRig &s)
{
    // Here 32 is the space key, which confirms the first candidate; each keys call is followed by
    // the commit it leads to.
    s.keys({'Q', 32});
    s.commit(QStringLiteral("我"));
    s.keys({'W', 'U', 32});
    s.commit(QStringLiteral("们"));
    s.keys({'K', 'H', 'K', 32});
    s.commit(QStringLiteral("中"));
    // The digit picks the candidate instead of space, which is why the word table later lists 人's
    // keys as "w2".
    s.keys({'W', '2'});
    s.commit(QStringLiteral("人"));
    // A wrong 中 is committed here, then the Backspace key (8) and the matching backspace() take it
    // back; the word table later shows 国's keys as "⌫l␣".
    s.keys({'K', 32});
    s.commit(QStringLiteral("中"));
    s.keys({8});
    s.backspace();
    s.keys({'L', 32});
    s.commit(QStringLiteral("国"));
    // Both tests advance the clock once after the last commit, before checking that the session
    // has finished.
    s.clock.tick();
}

} // namespace

class TestDiagnosisPanel : public QObject
{
    Q_OBJECT

private:
    // This becomes the working directory, so the relative 编码文件 folder and its tables live inside
    // it.
    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QDir::setCurrent(dir_.path());
        QDir().mkpath(QStringLiteral("编码文件"));
        // In 86.txt, 中 has two codes (k and khk) and the code w is shared by 人 and 从. singles.txt
        // gives each character a single longer code.
        writeFile(QStringLiteral("编码文件/86.txt"),
                  QStringLiteral("我\tq\n们\twu\n我们\ttw\n中\tk\n中\tkhk\n国\tl\n人\tw\n从\tw\n"));
        writeFile(QStringLiteral("编码文件/singles.txt"),
                  QStringLiteral("我\tqq\n们\twuu\n中\tkk\n国\tll\n人\tww\n"));
    }

    void sessionEndWritesTheLineAndTheWindowShowsTheCostliestWords()
    {
        PanelRig rig;
        rig.codeTable->loadCodeTable();
        QStatusBar bar;
        auto *panel = new DiagnosisPanel(*rig.context, bar);
        panel->registerCommands(rig.context->commands);
        QVERIFY(rig.commands.contains(QStringLiteral("diagnosisSlot")));
        auto *line = bar.findChild<QLabel *>(QStringLiteral("diagnosisLine"));
        QVERIFY(line);
        // The line stays empty until a session ends.
        QVERIFY(line->text().isEmpty());

        rig.session.session->loadText(1, QStringLiteral("诊断"), kText);
        rig.session.session->focusIn();
        typeHandWorkedSession(rig.session);
        QVERIFY(rig.session.session->isFinished());
        // The total is the sum of the five causes: 0.60 + 0.40 + 0.20 + 0.60 + 0.40 = 2.20.
        QCOMPARE(line->text(),
                 QStringLiteral("码长损失 2.20：逐字 0.60 全码 0.40 选重 0.20 回改 0.60 多余键 0.40"));

        rig.run(QStringLiteral("diagnosisSlot"));
        DiagnosisWindow *window = panel->window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        const auto *words = window->findChild<QTableWidget *>(QStringLiteral("wordTable"));
        // The rows come in descending order of column 5 (4, 3, 3, 1). Columns 2 and 4 set the keys
        // actually pressed against the table's code for each word.
        QCOMPARE(column(words, 0), QStringList({"国", "我们", "中", "人"}));
        QCOMPARE(column(words, 2), QStringList({"⌫l␣", "q␣ wu␣", "khk␣", "w2"}));
        QCOMPARE(column(words, 4), QStringList({"l", "tw", "k", "w"}));
        QCOMPARE(column(words, 5), QStringList({"4", "3", "3", "1"}));
        QCOMPARE(column(words, 6), QStringList({"回改", "逐字", "全码", "选重"}));
        const auto *causes = window->findChild<QTableWidget *>(QStringLiteral("causeTable"));
        QCOMPARE(column(causes, 0), QStringList({"逐字", "全码", "选重", "回改", "多余键"}));
        // These values match the status line's parts, in the same order.
        QCOMPARE(column(causes, 2), QStringList({"0.60", "0.40", "0.20", "0.60", "0.40"}));
        // The same text under each table of the folder: 6 keys in 86.txt (its lines replace in file
        // order: q wu k w l), 11 in singles.txt.
        const auto *tables = window->findChild<QTableWidget *>(QStringLiteral("tableComparison"));
        QCOMPARE(column(tables, 0), QStringList({"86.txt", "singles.txt"}));
        QCOMPARE(column(tables, 1), QStringList({"1.20", "2.20"}));

        // A second menu choice raises the same window.
        rig.run(QStringLiteral("diagnosisSlot"));
        // The panel keeps a single window, and running the command again reuses it.
        QCOMPARE(panel->window(), window);
        QCOMPARE(rig.widget()->findChildren<DiagnosisWindow *>().size(), 1);
    }

    void withoutKeySourceTheLineAndWindowSaySo()
    {
        PanelRig rig;
        rig.codeTable->loadCodeTable();
        QStatusBar bar;
        auto *panel = new DiagnosisPanel(*rig.context, bar);
        panel->registerCommands(rig.context->commands);
        // Opened before any session ends, the window says there is nothing yet, and follows the end.
        rig.run(QStringLiteral("diagnosisSlot"));
        DiagnosisWindow *window = panel->window();
        auto *summary = window->findChild<QLabel *>(QStringLiteral("summary"));
        // The summary label gives this text while no session has finished.
        QCOMPARE(summary->text(), QStringLiteral("打法诊断：还没有跟打完的段落"));

        rig.session.session->loadText(1, QStringLiteral("诊断"), kText);
        // Committing text without any keys leaves nothing to attribute to the words.
        for (const QChar c : kText)
            rig.session.commit(QString(c));
        rig.session.clock.tick();
        QVERIFY(rig.session.session->isFinished());
        const QString noKeys = QStringLiteral("打法诊断：没有按键来源，按键无法归到字词上");
        // The status line and the open window's summary carry the same message.
        QCOMPARE(bar.findChild<QLabel *>(QStringLiteral("diagnosisLine"))->text(), noKeys);
        QCOMPARE(summary->text(), noKeys);
        QCOMPARE(window->findChild<QTableWidget *>(QStringLiteral("wordTable"))->rowCount(), 0);
        // The tables still compare: they need no keys.
        QCOMPARE(window->findChild<QTableWidget *>(QStringLiteral("tableComparison"))->rowCount(), 2);
    }
};

QTEST_MAIN(TestDiagnosisPanel)
#include "tst_diagnosispanel.moc"
