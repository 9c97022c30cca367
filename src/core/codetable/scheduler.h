// Deferred calls on the program's event loop.
#pragma once

#include <functional>

/// Runs a task once after a delay. The real one uses the event loop's timers; a test one runs the
/// tasks when the test says so.
class Scheduler
{
public:
    virtual ~Scheduler() = default;

    /// Calls task once, about ms milliseconds from now, on the calling thread.
    virtual void singleShot(int ms, std::function<void()> task) = 0;
};
