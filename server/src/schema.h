// The service's tables: a version row per applied migration and the named migrations in order.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

/// Brings a database up to the current schema. Each migration has a number and a name; the
/// table `schema_version` holds one row per migration applied, so a database is upgraded by
/// running only the migrations it lacks, each in its own transaction.
class Schema
{
public:
    struct Migration {
        int version;
        QString name;
        std::function<bool(QSqlDatabase &, bool postgres)> apply;
    };

    static const std::vector<Migration> &migrations();
    /// The highest version applied, 0 for an empty database, -1 when it cannot be read.
    static int currentVersion(QSqlDatabase &db);
    /// Applies the missing migrations. Returns false with `error` set when one fails (that one
    /// is rolled back; those before it stay).
    /// On PostgreSQL the migrations run under an advisory lock, so services started side by side
    /// on one database never apply one twice.
    static bool migrate(QSqlDatabase &db, bool postgres, QString *error);

private:
    /// The advisory lock's number: "mozhu" in ASCII.
    static constexpr qint64 migrationLockKey = 0x6d6f7a6875;
    static bool migrateLocked(QSqlDatabase &db, bool postgres, QString *error);
};
