/*
 * Hands each task to a Qt single-shot timer whose context object is this scheduler.
 */
#include "core/codetable/timerscheduler.h"

#include <QTimer>

TimerScheduler::TimerScheduler(QObject *parent)
    : QObject(parent)
{
}

void TimerScheduler::singleShot(int ms, std::function<void()> task)
{
    QTimer::singleShot(ms, this, std::move(task));
}
