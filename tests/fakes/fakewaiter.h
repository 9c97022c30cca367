// A waiter that does not wait: it writes "wait N" into a log.
#pragma once

#include "core/text/waiter.h"

#include <QStringList>

class FakeWaiter : public Waiter
{
public:
    /// log receives one "wait N" line per wait; it may be shared with other fakes.
    explicit FakeWaiter(QStringList *log)
        : log_(log)
    {
    }

    void wait(int ms) override;

private:
    QStringList *log_;
};
