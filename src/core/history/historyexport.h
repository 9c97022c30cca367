// The practice history as files other programs open: CSV for spreadsheets, JSON for scripts.
#pragma once

#include "core/history/sessionrecord.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

/// Writes sessions as CSV (UTF-8 with a byte order mark, so spreadsheet programs read the Chinese
/// right; a header row of Chinese column names; RFC 4180 quoting and CRLF line ends) or as JSON
/// (an array of objects, UTF-8 without a mark).
class HistoryExport
{
public:
    enum Format { Csv, Json };

    static QByteArray csv(const QVector<SessionRecord> &sessions);
    static QByteArray json(const QVector<SessionRecord> &sessions);
    /// The header row's names, in column order.
    static QStringList csvHeader();

    /// Writes the file whole or not at all (an old file of that name stays as it was). False with
    /// `error` set to a message for the user when it could not be written.
    static bool write(const QString &path, Format format, const QVector<SessionRecord> &sessions,
                      QString *error = nullptr);

    /// "成绩历史-2026-12-14.csv" for a file written on that day.
    static QString suggestedFileName(Format format, const QDate &day);
};
