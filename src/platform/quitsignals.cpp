/*
 * A self-pipe for quit signals. install() creates one non-blocking, close-on-exec pipe per process
 * and parents one QuitSignals to the application to watch its read end. It then points SIGINT and
 * SIGTERM at a handler that writes one byte, and the event loop drains the pipe and calls quit().
 */
#include "platform/quitsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
int pipeFds[2] = {-1, -1};

void onSignal(int)
{
    // write() may change errno, and the interrupted code may be reading errno.
    const int savedErrno = errno;
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe already holds a pending quit.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}
} // namespace

QuitSignals::QuitSignals(QCoreApplication *app)
    : QObject(app)
{
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readSignal);
}

void QuitSignals::readSignal()
{
    char buffer[16];
    // Reads until the non-blocking pipe is empty, so several quick signals lead to one quit.
    while (::read(pipeFds[0], buffer, sizeof buffer) > 0) {
    }
    QCoreApplication::quit();
}

bool QuitSignals::install(QCoreApplication *app)
{
    if (!app)
        return false;
    // A second install for the same application returns true and adds no second notifier.
    if (app->findChild<QuitSignals *>(QString(), Qt::FindDirectChildrenOnly))
        return true;
    if (pipeFds[0] < 0) {
        if (::pipe(pipeFds) != 0)
            return false;
        for (int fd : pipeFds) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    new QuitSignals(app);
    struct sigaction action {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}
