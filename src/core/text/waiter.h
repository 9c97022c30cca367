// Pauses that keep the program responsive: the chat bridge waits for other windows this way.
#pragma once

/// Waits a number of milliseconds. The real waiter keeps processing events meanwhile;
/// a test waiter only records the request.
class Waiter
{
public:
    virtual ~Waiter() = default;

    /// Returns after about ms milliseconds (at once for ms <= 0).
    virtual void wait(int ms) = 0;
};
