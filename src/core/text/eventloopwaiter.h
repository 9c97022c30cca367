// The waiter of the running program.
#pragma once

#include "core/text/waiter.h"

/// Waits by running the event loop in slices of at most 100 ms, so timers, network replies and
/// repaints go on. A quit of the application ends the wait early.
class EventLoopWaiter : public Waiter
{
public:
    void wait(int ms) override;
};
