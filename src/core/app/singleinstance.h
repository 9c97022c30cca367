// The rule that only one copy of the program runs per user session.
#pragma once

#include <QSharedMemory>
#include <QString>

/// Holds the named one-byte shared-memory segment that marks a running copy.
/// The segment is released when the object (and so the process) ends.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &key = QStringLiteral("MZ"));

    /// The token's name for this user on this display: `base` followed by the user id and the
    /// display, so that two users on one machine, or one user on two displays, never block each
    /// other. ":0" and ":0.0" are one display.
    static QString sessionKey(const QString &base);
    static QString sessionKey(const QString &base, unsigned userId, const QString &display);

    /// Creates the segment. Returns false when another living copy holds it.
    /// A segment left by a copy that crashed (nobody attached) is cleared first,
    /// so a crash never locks the user out of later starts.
    bool acquire();

private:
    QSharedMemory segment_;
};
