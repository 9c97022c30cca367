#include "core/app/loghandler.h"

#include "core/app/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

namespace
{

QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

QString levelLabel(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug:");
    case QtWarningMsg:
        return QStringLiteral("Warning:");
    case QtCriticalMsg:
        return QStringLiteral("Critical:");
    case QtFatalMsg:
        return QStringLiteral("Fatal:");
    default:
        return QString();
    }
}

// Rewrites the log with its newest lines once it has passed the limit. Called with the lock held,
// so no line is appended between the read and the rename.
void trimLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray kept = LogHandler::newestLines(file.readAll(), LogHandler::maxBytes / 2);
    file.close();
    // Atomic, so a crash while trimming leaves the old file rather than half of one.
    AtomicFile::write(path, kept);
}

} // namespace

void LogHandler::install()
{
    dropUnfinishedLine(path());
    qInstallMessageHandler(&LogHandler::handle);
}

void LogHandler::dropUnfinishedLine(const QString &path)
{
    QMutexLocker lock(&logMutex());
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return;
    const QByteArray log = file.readAll();
    if (log.isEmpty() || log.endsWith("\r\n"))
        return;
    // One truncate: a second kill leaves either the old or the cut file.
    const int end = log.lastIndexOf("\r\n");
    file.resize(end < 0 ? 0 : end + 2);
}

QString LogHandler::path()
{
    return QStringLiteral("CONFIG/log.txt");
}

QString LogHandler::formatLine(QtMsgType type, const char *file, int line, const QString &message,
                               const QDateTime &when)
{
    const QString where = QStringLiteral("File:(%1) Line:(%2)").arg(QString::fromUtf8(file)).arg(line);
    const QString stamp = QStringLiteral("(%1)").arg(
        QLocale::system().toString(when, QStringLiteral("yyyy-MM-dd hh:mm:ss ddd")));
    return QStringLiteral("%1 %2 %3 %4").arg(levelLabel(type), where, message, stamp);
}

void LogHandler::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QMutexLocker lock(&logMutex());
    const QString text = formatLine(type, context.file, context.line, message, QDateTime::currentDateTime());
    QFile file(path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // The folder is made here too, so the lines of a run before the first settings save are kept.
        if (!QDir().mkpath(QStringLiteral("CONFIG")) || !file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
    }
    file.write(text.toUtf8() + "\r\n");
    // One stat per line; the rewrite happens only once per half of the limit.
    const bool full = file.size() > maxBytes;
    file.close();
    if (full)
        trimLog(path());
}

QByteArray LogHandler::contents(const QString &path)
{
    QMutexLocker lock(&logMutex());
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void LogHandler::removeUploaded(const QString &path, const QByteArray &sent)
{
    QMutexLocker lock(&logMutex());
    QFile now(path);
    if (!now.open(QIODevice::ReadOnly))
        return;
    const QByteArray current = now.readAll();
    now.close();
    if (!current.startsWith(sent))
        return;
    const QByteArray rest = current.mid(sent.size());
    if (rest.isEmpty()) {
        QFile::remove(path);
        return;
    }
    AtomicFile::write(path, rest);
}

QByteArray LogHandler::newestLines(const QByteArray &log, qint64 keep)
{
    const QByteArray end("\r\n");
    if (log.size() <= keep)
        return log;
    // The first line boundary at or after the cut; an unfinished last line counts as a line.
    const int cut = int(log.size() - keep);
    int boundary = log.indexOf(end, qMax(0, cut - 2));
    if (boundary >= 0 && boundary + 2 < log.size())
        return log.mid(boundary + 2);
    // No boundary after the cut: the newest line alone is longer than keep.
    const int last = log.endsWith(end) ? log.size() - 3 : log.size() - 1;
    boundary = log.lastIndexOf(end, last);
    return boundary < 0 ? log : log.mid(boundary + 2);
}
