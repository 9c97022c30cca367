// Deferred calls through Qt's single-shot timers.
#pragma once

#include "core/codetable/scheduler.h"

#include <QObject>

/// Scheduler over QTimer::singleShot; pending tasks die with this object.
class TimerScheduler : public QObject, public Scheduler
{
    Q_OBJECT
public:
    explicit TimerScheduler(QObject *parent = nullptr);

    void singleShot(int ms, std::function<void()> task) override;
};
