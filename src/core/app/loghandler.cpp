#include "core/app/loghandler.h"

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

} // namespace

void LogHandler::install()
{
    qInstallMessageHandler(&LogHandler::handle);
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
    file.close();
}
