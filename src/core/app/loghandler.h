// Every diagnostic message of the process, one line each, into "CONFIG/log.txt".
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

/// The process's Qt message handler. Lines look like
/// "Warning: File:(main.cpp) Line:(12) text (2026-12-13 14:00:00 Sun)" and end in CR LF.
class LogHandler
{
public:
    /// Installs the handler; from then on qDebug and Qt's own warnings go to the log file. A line
    /// left unfinished by an earlier run is dropped first (see dropUnfinishedLine).
    static void install();

    /// Cuts the log at path back to its last CR LF. A run killed inside a write (or one that met a
    /// full disk) can leave the start of a line; the next line would be glued to it.
    static void dropUnfinishedLine(const QString &path);

    /// "CONFIG/log.txt", relative to the working directory.
    static QString path();

    /// One line without its CR LF. The label is empty for informational messages,
    /// so such a line starts with a blank.
    static QString formatLine(QtMsgType type, const char *file, int line, const QString &message,
                              const QDateTime &when);

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    /// The file never stays larger than this: the line that passes it makes the handler keep only
    /// the newest lines, about half of it.
    static constexpr qint64 maxBytes = 1024 * 1024;

    /// The log at path as it stands between two lines (empty when missing), read under the
    /// handler's lock so that it never ends inside a line another thread is writing.
    static QByteArray contents(const QString &path);

    /// Drops sent, the head of the log at path that the service has accepted, under the handler's
    /// lock so that a line appended meanwhile stays; removes the file when nothing is left. Does
    /// nothing when the file no longer starts with sent (trimmed since it was read).
    static void removeUploaded(const QString &path, const QByteArray &sent);

    /// The newest whole CR LF lines of log that fit in keep bytes; the newest line alone when it is
    /// longer than that.
    static QByteArray newestLines(const QByteArray &log, qint64 keep);
};
