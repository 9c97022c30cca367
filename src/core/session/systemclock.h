// The real session clock: local time and a coarse Qt timer.
#pragma once

#include "core/session/sessionclock.h"

#include <QObject>
#include <QTimer>

/// SessionClock over QDateTime::currentDateTime and a coarse repeating QTimer on the calling thread.
class SystemClock : public QObject, public SessionClock
{
    Q_OBJECT
public:
    explicit SystemClock(QObject *parent = nullptr);

    QDateTime now() const override;
    void startTicks(int intervalMs, std::function<void()> onTick) override;
    void stopTicks() override;
    bool isTicking() const override;

private:
    QTimer timer_;
    std::function<void()> onTick_;
};
