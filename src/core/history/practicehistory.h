// The typist's own history of finished sessions, in a local SQLite database.
#pragma once

#include "core/history/sessionrecord.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>

/// Keeps every finished session in "CONFIG/history.sqlite" (WAL). The schema is a list of named
/// migrations with a version table, as the service keeps its own. A session is written in one
/// short transaction as its result line is built, before the event loop runs again and anything
/// can read the line, so a kill right after the result appeared loses nothing.
class PracticeHistory
{
public:
    struct Migration {
        int version;
        QString name;
        QStringList statements;
    };
    static const QVector<Migration> &migrations();

    PracticeHistory();
    ~PracticeHistory();
    PracticeHistory(const PracticeHistory &) = delete;
    PracticeHistory &operator=(const PracticeHistory &) = delete;

    /// Opens (creating or upgrading) the database at `path`. False with `error` set when it
    /// cannot be opened or migrated; the history then records nothing.
    bool open(const QString &path, QString *error = nullptr);
    bool isOpen() const;
    /// The highest migration applied; 0 when closed.
    int schemaVersion() const;

    /// Stores one session; its id is set. False when the write failed (logged).
    bool record(SessionRecord &session);
    /// Sessions finished in [from, to), oldest first; invalid bounds are open.
    QVector<SessionRecord> sessions(const QDateTime &from = {}, const QDateTime &to = {}) const;

    /// The open connection, for the stores that keep their own tables in this database.
    QSqlDatabase database() const;

private:
    bool migrate(QString *error);
    QString connection_;
};
