// Chart samples as text and the points the chart draws from them.
#include "core/session/chartseries.h"

#include <QtTest>

class TestChartSeries : public QObject
{
    Q_OBJECT
private slots:
    void appendWritesTwoDecimalsAndABlank();
    void items_data();
    void items();
    void points_data();
    void points();
};

void TestChartSeries::appendWritesTwoDecimalsAndABlank()
{
    ChartSeries series;
    QVERIFY(series.isEmpty());
    series.append(123.875);
    series.append(5.0);
    series.append(2.004);
    QCOMPARE(series.text(), QStringLiteral("123.88 5.00 2.00 "));
    QCOMPARE(ChartSeries::items(series.text()).size(), 3);
    series.clear();
    QVERIFY(series.isEmpty());
    QCOMPARE(ChartSeries::items(series.text()).size(), 0);
}

void TestChartSeries::items_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("one sample") << QStringLiteral("9.00 ") << QStringList{"9.00"};
    QTest::newRow("final blank is no item") << QStringLiteral("5.43 6.98 ") << QStringList{"5.43", "6.98"};
    QTest::newRow("no final blank") << QStringLiteral("5.43 6.98") << QStringList{"5.43", "6.98"};
    // Cut at every single blank: a doubled blank leaves an empty item between.
    QTest::newRow("doubled blank") << QStringLiteral("1.00  2.00 ") << QStringList{"1.00", "", "2.00"};
    QTest::newRow("lone blank") << QStringLiteral(" ") << QStringList{""};
}

void TestChartSeries::items()
{
    QFETCH(QString, series);
    QFETCH(QStringList, expected);
    QCOMPARE(ChartSeries::items(series), expected);
}

// Each y value is truncated toward zero (6.98 plots at 6, 0.99 at 0); text that is not a finite
// number, including an empty item, inf or nan, plots at 0; 1e12 stays as it is, so the value is
// kept as a double without passing through int.
void TestChartSeries::points_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<QVector<double>>("y");
    QTest::newRow("empty") << QString() << QVector<double>{};
    QTest::newRow("keystrokes truncate") << QStringLiteral("5.43 6.98 ") << QVector<double>{5, 6};
    QTest::newRow("speed and code length")
        << QStringLiteral("123.87 2.45 0.99 ") << QVector<double>{123, 2, 0};
    QTest::newRow("not a number plots at 0") << QStringLiteral("7.50 abc 8.10 ") << QVector<double>{7, 0, 8};
    QTest::newRow("empty item plots at 0") << QStringLiteral("1.00  2.00 ") << QVector<double>{1, 0, 2};
    QTest::newRow("infinite and undefined plot at 0")
        << QStringLiteral("inf nan 3.20 ") << QVector<double>{0, 0, 3};
    QTest::newRow("beyond int range") << QStringLiteral("1e12 ") << QVector<double>{1e12};
}

void TestChartSeries::points()
{
    QFETCH(QString, series);
    QFETCH(QVector<double>, y);
    const ChartSeries::Points p = ChartSeries::points(series);
    QCOMPARE(p.y, y);
    QCOMPARE(p.x.size(), y.size());
    // x is simply the index of each item, 0 to n−1, whatever its y value.
    for (int i = 0; i < p.x.size(); ++i)
        QCOMPARE(p.x.at(i), double(i));
}

QTEST_GUILESS_MAIN(TestChartSeries)
#include "tst_chartseries.moc"
