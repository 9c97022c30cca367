#include "sql.h"

#include <QSqlError>

bool Sql::exec(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!q.prepare(sql)) {
        qWarning("sql: prepare failed: %s: %s", qPrintable(sql.left(80)), qPrintable(q.lastError().text()));
        return false;
    }
    for (const QVariant &v : values) {
        // A null QString would bind as SQL NULL; texts are stored as empty strings instead.
        if (v.userType() == QMetaType::QString && v.toString().isNull())
            q.addBindValue(QString(QLatin1String("")));
        else
            q.addBindValue(v);
    }
    if (!q.exec()) {
        qWarning("sql: %s: %s", qPrintable(sql.left(80)), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

QSqlRecord Sql::one(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (exec(q, sql, values) && q.next())
        return q.record();
    return QSqlRecord();
}

QVariant Sql::scalar(QSqlDatabase &db, const QString &sql, const QVariantList &values,
                     const QVariant &fallback)
{
    QSqlQuery q(db);
    if (exec(q, sql, values) && q.next())
        return q.value(0);
    return fallback;
}

int Sql::change(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    return exec(q, sql, values) ? q.numRowsAffected() : -1;
}
