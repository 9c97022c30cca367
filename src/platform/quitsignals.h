// SIGINT and SIGTERM end the event loop at once, as closing the console does.
#pragma once

#include <QObject>

class QCoreApplication;
class QSocketNotifier;

/// Turns SIGINT and SIGTERM into QCoreApplication::quit(). The signal handler only writes a
/// byte into a pipe; the event loop reads it and quits (no grace period, nothing saved).
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    /// Installs the handlers for app; returns false when the pipe or the handlers cannot be set.
    /// Installing again is harmless.
    static bool install(QCoreApplication *app);

private:
    explicit QuitSignals(QCoreApplication *app);
    void readSignal();

    QSocketNotifier *notifier_ = nullptr;
};
