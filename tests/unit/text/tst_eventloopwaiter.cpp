/*
 * Tests EventLoopWaiter::wait against the Qt event loop. A positive wait runs queued events before
 * it returns. A zero or negative wait returns without running them. Quitting the application's
 * loop ends even a day-long wait, so that exec can return with 0.
 */
#include "core/text/eventloopwaiter.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtTest>

class tst_EventLoopWaiter : public QObject
{
    Q_OBJECT

private slots:
    void eventsRunDuringTheWait()
    {
        EventLoopWaiter waiter;
        bool ran = false;
        QTimer::singleShot(0, this, [&] { ran = true; });
        waiter.wait(1);
        QVERIFY(ran);
    }

    void nonPositiveWaitReturnsAtOnceWithoutRunningEvents()
    {
        EventLoopWaiter waiter;
        bool ran = false;
        QTimer::singleShot(0, this, [&] { ran = true; });
        waiter.wait(0);
        waiter.wait(-5);
        QVERIFY(!ran);
        // QTRY_VERIFY spins the event loop until the queued timer fires, which shows the event was
        // only postponed by the non-positive waits, not dropped.
        QTRY_VERIFY(ran);
    }

    void quitEndsALongWait()
    {
        EventLoopWaiter waiter;
        bool returned = false;
        // Were the quit ignored, this wait would outlast the test's time limit.
        QTimer::singleShot(0, this, [&] {
            waiter.wait(24 * 3600 * 1000);
            returned = true;
        });
        QTimer::singleShot(20, qApp, &QCoreApplication::quit);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(returned);
    }
};

QTEST_GUILESS_MAIN(tst_EventLoopWaiter)
#include "tst_eventloopwaiter.moc"
