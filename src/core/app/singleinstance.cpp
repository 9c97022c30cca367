#include "core/app/singleinstance.h"

SingleInstance::SingleInstance(const QString &key)
    : segment_(key)
{
}

bool SingleInstance::acquire()
{
    // On Unix a System V segment outlives a process that died without detaching. Attaching
    // and detaching again destroys such an orphan, while a segment that a living copy is
    // attached to survives the detach and keeps the creation below failing.
    if (segment_.attach())
        segment_.detach();
    return segment_.create(1, QSharedMemory::ReadWrite);
}
