// The chart window: its frame, the curves drawn from the series, the tabs, the switches, dragging
// and closing.
#include "gui/chart/chart.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>
#include <qcustomplot.h>

namespace
{

// Builds a chart window and checks it through child widgets looked up by object name, and through
// plot(i) for each of the three tabs. The helpers below read the first graph's points, a label's
// text, a check box or the tab widget, so each test states only what it expects. recvChartInfoSlot
// feeds the window one header line and three space-separated series, one per tab. The labInfo
// count follows whichever tab is current. Dragging is driven by raw mouse events sent to the title
// widget, and closing is checked through the sendQuit signal and a guarded pointer.
const QStringList kBoxes = {"ckMove", "ckBackground", "ckText", "ckXGrid", "ckYGrid"};

// Copies graph 0's data into key/value pairs in the container's iteration order, which for
// QCustomPlot data is ascending key, so the expected lists are written in index order.
QList<QPointF> graphPoints(const QCustomPlot *plot)
{
    QList<QPointF> points;
    const auto data = plot->graph(0)->data();
    for (auto it = data->constBegin(); it != data->constEnd(); ++it)
        points << QPointF(it->key, it->value);
    return points;
}

// Returns a marker text instead of dereferencing null, so a missing or renamed label fails a
// comparison with a readable value rather than stopping the run.
QString label(const chart &window, const char *name)
{
    auto *l = window.findChild<QLabel *>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<no label>");
}

QCheckBox *box(const chart &window, const QString &name)
{
    return window.findChild<QCheckBox *>(name);
}

QTabWidget *tabs(const chart &window)
{
    return window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
}

} // namespace

class tst_Chart : public QObject
{
    Q_OBJECT

private slots:
    // Checks the untouched window: fixed size, frameless flag and Form property, three tabs each
    // holding one empty, identically styled plot, and every switch off.
    void frame()
    {
        chart window;
        QCOMPARE(window.windowTitle(), QStringLiteral("曲线图"));
        QCOMPARE(label(window, "lab_Title"), QStringLiteral("曲线图"));
        QCOMPARE(window.size(), QSize(766, 581));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window.property("Form").toBool(), true);
        QCOMPARE(label(window, "lab_Ico"), QString(QChar(0xF012)));
        auto *close = window.findChild<QPushButton *>(QStringLiteral("btnMenu_Close"));
        QCOMPARE(close->text(), QString(QChar(0xF00D)));
        QCOMPARE(close->toolTip(), QStringLiteral("关闭"));

        QTabWidget *tab = tabs(window);
        QCOMPARE(tab->count(), 3);
        QCOMPARE(tab->currentIndex(), 0);
        const QStringList titles = {"速度", "击键", "码长"};
        // Tab i, widget tab(i+1) and plot(i) must line up, because plot(i) is how the other tests
        // reach the curve on tab i. For example, index 1 is tab2 holding plot2, titled 击键 on the
        // tab, the graph and the y axis.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(tab->tabText(i), titles.at(i));
            QCOMPARE(tab->widget(i)->objectName(), QStringLiteral("tab%1").arg(i + 1));
            QCustomPlot *plot = window.plot(i);
            QCOMPARE(plot->objectName(), QStringLiteral("plot%1").arg(i + 1));
            QCOMPARE(plot->parentWidget(), tab->widget(i));
            QCOMPARE(plot->graphCount(), 1);
            QCOMPARE(plot->graph(0)->name(), titles.at(i));
            QCOMPARE(plot->yAxis->label(), titles.at(i));
            QCOMPARE(plot->graph(0)->pen().color(), QColor(41, 138, 220));
            QCOMPARE(plot->graph(0)->scatterStyle().shape(), QCPScatterStyle::ssCircle);
            QCOMPARE(plot->graph(0)->scatterStyle().brush().color(), QColor(5, 189, 251));
            QCOMPARE(plot->graph(0)->data()->size(), 0);
            QVERIFY(!plot->legend->visible());
        }
        // Before any series arrives, the count reads zero.
        QCOMPARE(label(window, "labInfo"), QStringLiteral("共 0 条数据"));
        QVERIFY(window.findChild<QGroupBox *>(QStringLiteral("gbox")));
        const QStringList texts = {"移动缩放", "阴影背景", "图例说明", "X轴网格", "Y轴网格"};
        // kBoxes and texts are paired by index, so both lists must keep the same order.
        for (int i = 0; i < kBoxes.size(); ++i) {
            QCOMPARE(box(window, kBoxes.at(i))->text(), texts.at(i));
            QVERIFY(!box(window, kBoxes.at(i))->isChecked());
        }
    }

    void curvesFollowTheSeries()
    {
        chart window;
        const QString info = QStringLiteral("标题：春晓 字数：10 速度：<b>9.00</b> 击键：0.30 码长：2.00");
        // Each series ends in a trailing space, and the empty fourth argument is the third tab's
        // series.
        window.recvChartInfoSlot(info, QStringLiteral("123.87 98.20 140.01 "), QStringLiteral("5.43 6.98 "),
                                 QString());
        // The line stands as plain text: a title from a chat is never rich text.
        QCOMPARE(label(window, "lab_Title"), info);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lab_Title"))->textFormat(), Qt::PlainText);
        QCOMPARE(label(window, "labInfo"), QStringLiteral("共 3 条数据"));
        // Each value's index becomes its x key, and the value is cut to its integer part, not
        // rounded: 123.87 gives 123 and 140.01 gives 140. The trailing space adds no point.
        const QList<QPointF> speeds = {{0, 123}, {1, 98}, {2, 140}};
        QCOMPARE(graphPoints(window.plot(0)), speeds);
        // The axes fit the data, shrinking from the initial 1001 wide range.
        QCOMPARE(window.plot(0)->xAxis->range().upper, 2.0);
        // The y range runs exactly from the smallest value, 98, to the largest, 140, with no
        // margin.
        QCOMPARE(window.plot(0)->yAxis->range().lower, 98.0);
        QCOMPARE(window.plot(0)->yAxis->range().upper, 140.0);

        tabs(window)->setCurrentIndex(1);
        // labInfo reports the size of the series on the current tab, so switching to the keystroke
        // tab changes it from 3 to 2.
        QCOMPARE(label(window, "labInfo"), QStringLiteral("共 2 条数据"));
        const QList<QPointF> keystrokes = {{0, 5}, {1, 6}};
        QCOMPARE(graphPoints(window.plot(1)), keystrokes);

        // An empty series leaves the plot empty and the count as it was.
        tabs(window)->setCurrentIndex(2);
        QCOMPARE(label(window, "labInfo"), QStringLiteral("共 2 条数据"));
        QCOMPARE(graphPoints(window.plot(2)), QList<QPointF>());

        // Back on the first tab, and a new session replaces every curve.
        tabs(window)->setCurrentIndex(0);
        QCOMPARE(label(window, "labInfo"), QStringLiteral("共 3 条数据"));
        // Plot 0 afterwards holds only the single 50.00 point, so a new call drops the old points
        // instead of appending.
        window.recvChartInfoSlot(info, QStringLiteral("50.00 "), QStringLiteral("4.10 "),
                                 QStringLiteral("2.45 x "));
        QCOMPARE(graphPoints(window.plot(0)), (QList<QPointF>{{0, 50}}));
        tabs(window)->setCurrentIndex(2);
        // The unreadable token x still counts as a point with value 0, so "2.45 x " gives (0, 2)
        // and (1, 0).
        QCOMPARE(graphPoints(window.plot(2)), (QList<QPointF>{{0, 2}, {1, 0}}));
        QCOMPARE(label(window, "labInfo"), QStringLiteral("共 2 条数据"));
    }

    // Each switch is toggled and all three plots are checked, so a switch that reached only the
    // visible plot would fail here.
    void switchesApplyToEveryPlot()
    {
        chart window;
        box(window, QStringLiteral("ckBackground"))->setChecked(true);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(window.plot(i)->graph(0)->brush().color(), QColor(41, 138, 220, 80));
        // The fill is the curve colour 41,138,220 at alpha 80; switching it off leaves a fully
        // transparent brush rather than another colour.
        box(window, QStringLiteral("ckBackground"))->setChecked(false);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(window.plot(i)->graph(0)->brush().color().alpha(), 0);

        box(window, QStringLiteral("ckMove"))->setChecked(true);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(window.plot(i)->interactions().testFlag(QCP::iRangeDrag));
            QVERIFY(window.plot(i)->interactions().testFlag(QCP::iRangeZoom));
        }
        box(window, QStringLiteral("ckMove"))->setChecked(false);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(window.plot(i)->interactions(), QCP::Interactions(QCP::iSelectOther));

        // Runs on and then off, so both directions of the three remaining switches are checked.
        // The grid switches drive the sub-grids.
        for (bool on : {true, false}) {
            box(window, QStringLiteral("ckText"))->setChecked(on);
            box(window, QStringLiteral("ckXGrid"))->setChecked(on);
            box(window, QStringLiteral("ckYGrid"))->setChecked(on);
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(window.plot(i)->legend->visible(), on);
                QCOMPARE(window.plot(i)->xAxis->grid()->subGridVisible(), on);
                QCOMPARE(window.plot(i)->yAxis->grid()->subGridVisible(), on);
            }
        }
    }

    void dragMovesTheWindow()
    {
        chart window;
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint start = window.pos();
        QWidget *title = window.findChild<QWidget *>(QStringLiteral("widget_title"));
        const QPoint local(50, 10);
        const QPoint global = title->mapToGlobal(local);
        // The local position stays at (50, 10) while only the global position changes, so the
        // window has to follow the global movement. Events go straight to the title widget, with
        // no real pointer involved.
        auto send = [title, local](QEvent::Type type, const QPoint &at, Qt::MouseButton button,
                                   Qt::MouseButtons buttons) {
            QMouseEvent event(type, local, at, button, buttons, Qt::NoModifier);
            QApplication::sendEvent(title, &event);
        };
        send(QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, global + QPoint(30, 40), Qt::NoButton, Qt::LeftButton);
        // A move of 30 right and 40 down shifts the window by exactly that amount from where it
        // stood at the press.
        QCOMPARE(window.pos(), start + QPoint(30, 40));
        send(QEvent::MouseButtonRelease, global + QPoint(30, 40), Qt::LeftButton, Qt::NoButton);
        // After the release a move does not drag.
        send(QEvent::MouseMove, global + QPoint(90, 90), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(window.pos(), start + QPoint(30, 40));
    }

    // Both ways of closing run through the same checks.
    void closingSaysGoodbye_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("close button") << false;
        QTest::newRow("Escape") << true;
    }

    void closingSaysGoodbye()
    {
        QFETCH(bool, byEscape);
        // Allocated on the heap because the window is expected to delete itself once closed. The
        // QPointer turns null then, which the last check waits for.
        auto *window = new chart;
        QPointer<chart> guard(window);
        QSignalSpy quit(window, &chart::sendQuit);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (byEscape)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->findChild<QPushButton *>(QStringLiteral("btnMenu_Close"))->click();
        QCOMPARE(quit.count(), 1);
        // The signal fires once, carrying the single argument "child".
        QCOMPARE(quit.at(0).at(0).toString(), QStringLiteral("child"));
        // Waits with the event loop running, since deletion after closing may be deferred.
        QTRY_VERIFY(guard.isNull());
    }
};

QTEST_MAIN(tst_Chart)
#include "tst_chart.moc"
