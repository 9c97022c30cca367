// The statistics window on a small history: what each period shows in the curves and tables, the
// metric selector, empty histories, and exporting with its failure message.
#include "core/history/practicehistory.h"
#include "fakes/fakemessageboxes.h"
#include "fakes/sessionrecords.h"
#include "gui/history/statisticswindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <qcustomplot.h>

namespace
{

// Fixed date that every window from makeWindow takes as today, so relative periods stay stable: on
// 7 March 2026, "this year" leaves out the 2025-12-31 session and "last 7 days" starts on 1 March.
const QDate kToday(2026, 3, 7);

SessionRecord session(const QDateTime &at, double speed, double keystrokes, double codeLength, int characters,
                      double seconds, const QString &title)
{
    return madeUpSession(at, speed, keystrokes, codeLength, characters, seconds, title);
}

// Five sessions on four days, one of them last year; 万字 counted no keys (码长 0).
void fillFixture(PracticeHistory &history)
{
    // Builds a time in March 2026; minute and second default to zero, so at(2, 0, 0) is exactly
    // midnight on 2 March.
    const auto at = [](int day, int hour, int minute = 0, int second = 0) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
    };
    QVector<SessionRecord> list = {
        session(QDateTime(QDate(2025, 12, 31), QTime(22, 0)), 90, 5, 2.8, 120, 80, QStringLiteral("去年")),
        session(at(1, 23, 59, 59), 100, 5, 3.0, 50, 30, QStringLiteral("短文一")),
        session(at(2, 0, 0), 120, 6, 2.5, 200, 100, QStringLiteral("长文二")),
        session(at(2, 10, 0), 80, 4, 0, 1000, 750, QStringLiteral("万字")),
        session(at(4, 9, 30), 150, 7, 2.0, 300, 120, QStringLiteral("文章四")),
    };
    // QVERIFY inside a void helper only returns from this helper: a failed record stops the fill
    // and marks the running test failed, but init itself carries on.
    for (SessionRecord &s : list)
        QVERIFY(history.record(s));
}

QString cell(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

QString summary(const StatisticsWindow &window)
{
    // The result of findChild is used unchecked, so every window must have a QLabel named
    // labSummary.
    return window.findChild<QLabel *>(QStringLiteral("labSummary"))->text();
}

} // namespace

class TestStatisticsWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Replaced in init, so each test reads a database holding only the fixture.
    std::unique_ptr<PracticeHistory> history;
    // Collects the information messages the window shows in infos; it is reset in init so each
    // test starts with no recorded message.
    FakeMessageBoxes boxes;
    // Numbers the database files h1, h2, … inside the one shared temporary directory.
    int files = 0;

    // Delete-on-close is switched off so the unique_ptr remains the window's only owner, and the
    // clock is pinned to kToday.
    std::unique_ptr<StatisticsWindow> makeWindow()
    {
        auto window = std::make_unique<StatisticsWindow>(*history, boxes);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setToday([] { return kToday; });
        return window;
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        // A fresh file for every test: nothing one test records reaches the next.
        history = std::make_unique<PracticeHistory>();
        // Pre-incrementing gives the first test h1.sqlite and every later test a new file.
        QVERIFY(history->open(dir.filePath(QStringLiteral("h%1.sqlite").arg(++files))));
        fillFixture(*history);
        boxes = FakeMessageBoxes();
    }

    void eachPeriodShowsItsSessions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("sessionPoints");
        QTest::addColumn<int>("dayPoints");
        QTest::addColumn<QString>("summaryText");
        // All five sessions on four days (31 Dec, 1, 2 and 4 March); characters
        // 120+50+200+1000+300 = 1670.
        QTest::newRow("all") << int(HistoryPeriod::All) << QDate() << QDate() << 5 << 4
                             << QStringLiteral("共 5 场，4 天，1670 字");
        // Only the 2025-12-31 session drops out: 1670 − 120 = 1550 characters on the three March
        // days.
        QTest::newRow("this year") << int(HistoryPeriod::ThisYear) << QDate() << QDate() << 4 << 3
                                   << QStringLiteral("共 4 场，3 天，1550 字");
        // From 1 March at midnight: 短文一, one second before 2 March, is in.
        QTest::newRow("last 7 days") << int(HistoryPeriod::Last7Days) << QDate() << QDate() << 4 << 3
                                     << QStringLiteral("共 4 场，3 天，1550 字");
        // Both 长文二 at midnight and 万字 fall on 2 March: 200 + 1000 = 1200 characters.
        QTest::newRow("one custom day")
            << int(HistoryPeriod::Custom) << QDate(2026, 3, 2) << QDate(2026, 3, 2) << 2 << 1
            << QStringLiteral("共 2 场，1 天，1200 字");
        // The ends are given in reverse order, yet the expected result is the range 2–4 March:
        // three sessions on two days, 200+1000+300 = 1500.
        QTest::newRow("custom backwards")
            << int(HistoryPeriod::Custom) << QDate(2026, 3, 4) << QDate(2026, 3, 2) << 3 << 2
            << QStringLiteral("共 3 场，2 天，1500 字");
    }
    void eachPeriodShowsItsSessions()
    {
        QFETCH(int, kind);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, sessionPoints);
        QFETCH(int, dayPoints);
        QFETCH(QString, summaryText);
        auto window = makeWindow();
        // The dates are set before the period changes, so that choosing Custom reads the dates
        // that are already in place.
        if (first.isValid()) {
            window->findChild<QDateEdit *>(QStringLiteral("dateFrom"))->setDate(first);
            window->findChild<QDateEdit *>(QStringLiteral("dateTo"))->setDate(last);
        }
        // The HistoryPeriod value is used as the combo index, so the combo's entries must follow
        // the enum's order.
        window->findChild<QComboBox *>(QStringLiteral("cboPeriod"))->setCurrentIndex(kind);
        QCOMPARE(window->sessionPlot()->graph(0)->dataCount(), sessionPoints);
        QCOMPARE(window->dayPlot()->graph(0)->dataCount(), dayPoints);
        // One table row for each day, so the row count equals the number of points on the day
        // curve.
        QCOMPARE(window->daysTable()->rowCount(), dayPoints);
        QCOMPARE(summary(*window), summaryText);
        // Only the Custom period makes the date editors editable.
        QCOMPARE(window->findChild<QDateEdit *>(QStringLiteral("dateFrom"))->isEnabled(),
                 kind == HistoryPeriod::Custom);
    }

    // The HistoryStatistics value is also used as the metric combo index and as the index into
    // metricNames.
    void theMetricSelectorChangesTheCurves_data()
    {
        QTest::addColumn<int>("metric");
        QTest::addColumn<int>("sessionPoints");
        QTest::addColumn<double>("lastValue");
        QTest::newRow("speed") << int(HistoryStatistics::Speed) << 5 << 150.0;
        QTest::newRow("keystrokes") << int(HistoryStatistics::Keystrokes) << 5 << 7.0;
        // 万字 counted no keys: no point rather than a dive to zero.
        QTest::newRow("code length") << int(HistoryStatistics::CodeLength) << 4 << 2.0;
    }
    void theMetricSelectorChangesTheCurves()
    {
        QFETCH(int, metric);
        QFETCH(int, sessionPoints);
        QFETCH(double, lastValue);
        auto window = makeWindow();
        window->findChild<QComboBox *>(QStringLiteral("cboMetric"))->setCurrentIndex(metric);
        QCPGraph *graph = window->sessionPlot()->graph(0);
        QCOMPARE(graph->dataCount(), sessionPoints);
        // The point just before constEnd is the newest session, 文章四, with speed 150, 7 keystrokes
        // or code length 2.0.
        QCOMPARE((graph->data()->constEnd() - 1)->value, lastValue);
        // Sessions are numbered 1–5 in time order, so with code length 万字 is left out but 文章四
        // still sits at key 5, not 4.
        QCOMPARE((graph->data()->constEnd() - 1)->key, 5.0); // numbered by session, gaps kept
        QCOMPARE(window->sessionPlot()->yAxis->label(), HistoryStatistics::metricNames().at(metric));
        QCOMPARE(window->dayPlot()->yAxis->label(), HistoryStatistics::metricNames().at(metric));
        // The curve is drawn inside the visible range.
        QVERIFY(window->sessionPlot()->yAxis->range().contains(lastValue));
    }

    // The bests table has one row per length band; column 1 holds the count and columns 2 and 4
    // hold the best speed and code length, each written as the value, a newline, the date and the
    // title.
    void theTablesShowBestsAndDays()
    {
        auto window = makeWindow();
        const QTableWidget *bests = window->bestsTable();
        QCOMPARE(bests->rowCount(), 4);
        QCOMPARE(cell(bests, 1, 0), QStringLiteral("100–299字"));
        // Row 1 covers 去年 (120 characters) and 长文二 (200): speed 120 beats 90, and code length 2.50
        // beats 2.80, so the lower code length counts as the best.
        QCOMPARE(cell(bests, 1, 1), QStringLiteral("2"));
        QCOMPARE(cell(bests, 1, 2), QStringLiteral("120.00\n2026-03-02 长文二"));
        QCOMPARE(cell(bests, 1, 4), QStringLiteral("2.50\n2026-03-02 长文二"));
        QCOMPARE(cell(bests, 3, 2), QStringLiteral("80.00\n2026-03-02 万字"));
        // 万字 is the only session in row 3 and has code length 0, so that cell shows a dash instead
        // of a value.
        QCOMPARE(cell(bests, 3, 4), QStringLiteral("—"));

        // Newest day first.
        const QTableWidget *days = window->daysTable();
        QCOMPARE(days->rowCount(), 4);
        QCOMPARE(cell(days, 0, 0), QStringLiteral("2026-03-04"));
        QCOMPARE(cell(days, 1, 0), QStringLiteral("2026-03-02"));
        QCOMPARE(cell(days, 1, 1), QStringLiteral("2"));
        QCOMPARE(cell(days, 1, 2), QStringLiteral("1200"));
        // The day's seconds 100 + 750 = 850 are shown as 14:10.
        QCOMPARE(cell(days, 1, 3), QStringLiteral("14:10"));
        // The day's code length is 2.50 and not an average with 万字's 0, because the zero is left
        // out.
        QCOMPARE(cell(days, 1, 6), QStringLiteral("2.50"));
        QCOMPARE(cell(days, 3, 0), QStringLiteral("2025-12-31"));
    }

    void anEmptyHistorySaysSo_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("message");
        QTest::newRow("no session yet")
            << true << QStringLiteral("还没有成绩记录。每打完一段，成绩都会记在这里。");
        QTest::newRow("history not opened")
            << false << QStringLiteral("成绩历史无法打开，没有可显示的成绩。");
    }
    void anEmptyHistorySaysSo()
    {
        QFETCH(bool, open);
        QFETCH(QString, message);
        // A separate directory keeps this history apart from the fixture database.
        QTemporaryDir empty;
        PracticeHistory blank;
        if (open)
            QVERIFY(blank.open(empty.filePath(QStringLiteral("e.sqlite"))));
        StatisticsWindow window(blank, boxes);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(summary(window), message);
        QCOMPARE(window.sessionPlot()->graph(0)->dataCount(), 0);
        QCOMPARE(window.daysTable()->rowCount(), 0);
        // The four band rows stay in the table even with no sessions; each shows a count of 0.
        QCOMPARE(window.bestsTable()->rowCount(), 4);
        QCOMPARE(cell(window.bestsTable(), 0, 1), QStringLiteral("0"));
        // With nothing to export, both export buttons are disabled.
        QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("btnExportCsv"))->isEnabled());
        QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("btnExportJson"))->isEnabled());
    }

    void aPeriodWithoutSessionsSaysSo()
    {
        auto window = makeWindow();
        // Set after construction; setPeriod then reads with today as 1 June 2027, and no fixture
        // session falls in the 30 days before that date. The message differs from the one for an
        // empty history.
        window->setToday([] { return QDate(2027, 6, 1); });
        window->setPeriod(HistoryPeriod::Last30Days);
        QCOMPARE(summary(*window), QStringLiteral("这个时段没有成绩记录。"));
        QVERIFY(!window->findChild<QPushButton *>(QStringLiteral("btnExportCsv"))->isEnabled());
    }

    void exportWritesThePeriodToTheChosenFile_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("csv") << QStringLiteral("btnExportCsv") << QStringLiteral(".csv");
        QTest::newRow("json") << QStringLiteral("btnExportJson") << QStringLiteral(".json");
    }
    void exportWritesThePeriodToTheChosenFile()
    {
        QFETCH(QString, button);
        QFETCH(QString, suffix);
        auto window = makeWindow();
        // The export covers only the chosen period: four March sessions, without 去年.
        window->setPeriod(HistoryPeriod::Last7Days);
        QString suggested;
        const QString target = dir.filePath(QStringLiteral("导出") + suffix);
        // In place of a file dialog, this function records the suggested path (the second
        // argument) and returns the target; an empty return means the user cancelled.
        window->setSaveFileChooser([&](const QString &, const QString &path, const QString &) {
            suggested = path;
            return target;
        });
        window->findChild<QPushButton *>(button)->click();
        // The suggested name takes its date from the pinned today, not from the system clock.
        QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("成绩历史-2026-03-07") + suffix);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Only the CSV begins with the UTF-8 byte order mark.
        QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), suffix == QStringLiteral(".csv"));
        QVERIFY(bytes.contains(QStringLiteral("文章四").toUtf8()));
        QVERIFY(!bytes.contains(QStringLiteral("去年").toUtf8())); // outside the period
        // The count 4 is the number of sessions in the period, not in the whole history.
        QVERIFY(summary(*window).startsWith(QStringLiteral("已导出 4 场成绩到 ")));
        QVERIFY(boxes.infos.isEmpty());
    }

    void aCancelledExportWritesNothing()
    {
        auto window = makeWindow();
        window->setSaveFileChooser(
            [](const QString &, const QString &, const QString &) { return QString(); });
        window->exportHistory(HistoryExport::Csv);
        // A cancelled export shows no message box and leaves the summary at the full-history text.
        QVERIFY(boxes.infos.isEmpty());
        QCOMPARE(summary(*window), QStringLiteral("共 5 场，4 天，1670 字"));
    }

    void aFailedExportIsReported()
    {
        auto window = makeWindow();
        window->setSaveFileChooser([this](const QString &, const QString &, const QString &) {
            // The path lies in a folder that does not exist, so writing the file fails.
            return dir.filePath(QStringLiteral("no/such/folder/x.csv"));
        });
        window->exportHistory(HistoryExport::Csv);
        // A failure produces exactly one information box, and the summary does not report an
        // export.
        QCOMPARE(boxes.infos.size(), 1);
        QVERIFY2(boxes.infos.at(0).startsWith(QStringLiteral("导出失败：文件夹")),
                 qPrintable(boxes.infos.at(0)));
        QVERIFY(!summary(*window).startsWith(QStringLiteral("已导出")));
    }

    void refreshReadsNewSessions()
    {
        auto window = makeWindow();
        SessionRecord s =
            session(QDateTime(QDate(2026, 3, 7), QTime(8, 0)), 160, 8, 1.9, 500, 190, QStringLiteral("今天"));
        QVERIFY(history->record(s));
        // The window does not see a session recorded after it was built until refresh is called.
        QCOMPARE(window->sessionPlot()->graph(0)->dataCount(), 5);
        window->refresh();
        QCOMPARE(window->sessionPlot()->graph(0)->dataCount(), 6);
        QCOMPARE(cell(window->daysTable(), 0, 0), QStringLiteral("2026-03-07"));
        // The new session has 500 characters, so it joins 文章四 (300) in row 2; its speed 160 beats
        // 150.
        QCOMPARE(cell(window->bestsTable(), 2, 2), QStringLiteral("160.00\n2026-03-07 今天"));
    }

    void theCloseButtonClosesAndDeletesTheWindow()
    {
        // Built with new and delete-on-close left unchanged, so closing the window deletes it;
        // QTRY waits because the deletion runs later through the event loop, after which the
        // QPointer is null.
        QPointer<StatisticsWindow> window = new StatisticsWindow(*history, boxes);
        QVERIFY(window->property("Form").toBool());
        window->show();
        window->findChild<QPushButton *>(QStringLiteral("btnMenu_Close"))->click();
        QTRY_VERIFY(window.isNull());
    }
};

QTEST_MAIN(TestStatisticsWindow)
#include "tst_statisticswindow.moc"
