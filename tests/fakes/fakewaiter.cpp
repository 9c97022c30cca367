#include "fakes/fakewaiter.h"

// Returns at once, only logging the requested delay.
void FakeWaiter::wait(int ms)
{
    log_->append(QStringLiteral("wait %1").arg(ms));
}
