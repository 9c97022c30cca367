#include "core/text/eventloopwaiter.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

void EventLoopWaiter::wait(int ms)
{
    constexpr int sliceMs = 100;
    while (ms > 0) {
        const int slice = std::min(ms, sliceMs);
        QEventLoop loop;
        QTimer::singleShot(slice, &loop, &QEventLoop::quit);
        // exec() returns at once when the application is quitting, so a quit is never delayed.
        if (loop.exec() != 0)
            return;
        ms -= slice;
    }
}
