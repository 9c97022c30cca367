#include "core/app/singleinstance.h"

#include <QRegularExpression>

#include <unistd.h>

SingleInstance::SingleInstance(const QString &key)
    : segment_(key)
{
}

bool SingleInstance::acquire()
{
    // On Unix a System V segment outlives a process that died without detaching, and
    // its key is derived from a key file that later starts may have replaced, so a
    // creation can meet an orphan under the current key. Attaching and detaching removes
    // a segment nobody else is attached to; if it can still be attached afterwards, a
    // living copy holds it.
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (segment_.create(1, QSharedMemory::ReadWrite))
            return true;
        if (segment_.error() != QSharedMemory::AlreadyExists)
            return false;
        if (!segment_.attach())
            continue; // gone in the meantime
        segment_.detach();
        if (segment_.attach()) {
            segment_.detach();
            return false;
        }
    }
    return false;
}

QString SingleInstance::sessionKey(const QString &base)
{
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    return sessionKey(base, unsigned(::getuid()), display);
}

QString SingleInstance::sessionKey(const QString &base, unsigned userId, const QString &display)
{
    // "host:display.screen": the screen number does not make another session.
    static const QRegularExpression screenSuffix(QStringLiteral("\\.\\d+$"));
    QString shown = display;
    if (shown.contains(QLatin1Char(':')))
        shown.remove(screenSuffix);
    return QStringLiteral("%1:%2:%3").arg(base).arg(userId).arg(shown);
}
