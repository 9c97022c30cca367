/*
 * Turns SQL written with `?` placeholders into a statement prepared once on a PostgreSQL server,
 * runs it with values sent as text parameters, and reads result cells back into QVariants chosen
 * by each column's type number. prepare() renumbers the placeholders, prepares the statement and
 * asks the server how many parameters it has; fits() checks each run against that count. run()
 * executes and waits, while send() only dispatches and leaves the result to be handed to take().
 * The current result and row position are shared by next(), value(), columnCount(), columnName()
 * and changes(). finish() frees that result and is called before every run, send and take, so
 * after each run next() must be called before value() can read the first row.
 */
#include "postgresstatement.h"

#include <QDateTime>
#include <QTime>
#include <cmath>
#include <libpq-fe.h>
#include <vector>

namespace
{
// Type numbers of the server's built-in types (fixed in its catalogue).
constexpr Oid boolOid = 16;
constexpr Oid byteaOid = 17;
constexpr Oid int8Oid = 20;
constexpr Oid int2Oid = 21;
constexpr Oid regprocOid = 24;
constexpr Oid int4Oid = 23;
constexpr Oid oidOid = 26;
constexpr Oid xidOid = 28;
constexpr Oid cidOid = 29;
constexpr Oid float4Oid = 700;
constexpr Oid float8Oid = 701;
constexpr Oid numericOid = 1700;
constexpr Oid dateOid = 1082;
constexpr Oid timeOid = 1083;
constexpr Oid timestampOid = 1114;
constexpr Oid timestampTzOid = 1184;
constexpr Oid timeTzOid = 1266;

// Maps a column's type number to the QVariant type that value() builds, so a number not listed
// here is read as a string.
QVariant::Type typeOf(Oid oid)
{
    switch (oid) {
    case boolOid:
        return QVariant::Bool;
    case int8Oid:
        return QVariant::LongLong;
    case int2Oid:
    case int4Oid:
    case oidOid:
    case regprocOid:
    case xidOid:
    case cidOid:
        return QVariant::Int;
    case numericOid:
    case float4Oid:
    case float8Oid:
        return QVariant::Double;
    case dateOid:
        return QVariant::Date;
    case timeOid:
    case timeTzOid:
        return QVariant::Time;
    case timestampOid:
    case timestampTzOid:
        return QVariant::DateTime;
    case byteaOid:
        return QVariant::ByteArray;
    default:
        return QVariant::String;
    }
}

QString connectionError(PGconn *connection)
{
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

/// A value in the server's text form, as Qt's driver writes it into its statements.
QByteArray textOf(const QVariant &v)
{
    // Booleans, doubles, bytes, date-times and times get the spellings the server parses; any
    // other value goes as its UTF-8 string.
    switch (v.userType()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return QByteArrayLiteral("NaN");
        if (std::isinf(d))
            return d < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity");
        return v.toString().toLatin1();
    }
    case QMetaType::QByteArray:
        // Bytes use the bytea hex form, so the bytes 0x01 and 0xff are sent as \x01ff.
        return QByteArrayLiteral("\\x") + v.toByteArray().toHex();
    case QMetaType::QDateTime:
        // Converted to UTC first, so the text carries an explicit offset, with milliseconds kept.
        return v.toDateTime().toUTC().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1();
    default:
        return v.toString().toUtf8();
    }
}
} // namespace

QByteArray PostgresStatement::numberedPlaceholders(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int number = 0;
    QChar quote;
    // A quote character opens quoting until the same character comes again, so "SELECT ? WHERE a =
    // '?'" becomes "SELECT $1 WHERE a = '?'". A doubled quote closes and reopens at once and stays
    // quoted.
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++number);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

std::unique_ptr<PostgresStatement> PostgresStatement::prepare(PGconn *connection, const QString &sql,
                                                              const QByteArray &name, QString *error)
{
    // No parameter types are given, so the server infers each parameter's type from the statement.
    PGresult *prepared =
        PQprepare(connection, name.constData(), numberedPlaceholders(sql).constData(), 0, nullptr);
    const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
    // A null result carries no message of its own, so the connection's message is used instead.
    if (!ok)
        *error = prepared ? QString::fromUtf8(PQresultErrorMessage(prepared)).trimmed()
                          : connectionError(connection);
    PQclear(prepared);
    if (!ok)
        return nullptr;
    // Describing the prepared statement gives its parameter count, which fits() compares against
    // every later run.
    PGresult *described = PQdescribePrepared(connection, name.constData());
    const int parameters = PQresultStatus(described) == PGRES_COMMAND_OK ? PQnparams(described) : -1;
    PQclear(described);
    if (parameters < 0) {
        *error = connectionError(connection);
        return nullptr;
    }
    return std::unique_ptr<PostgresStatement>(new PostgresStatement(connection, name, parameters));
}

PostgresStatement::PostgresStatement(PGconn *connection, const QByteArray &name, int parameters)
    : m_connection(connection)
    , m_name(name)
    , m_parameters(parameters)
{
}

PostgresStatement::~PostgresStatement()
{
    PQclear(m_result);
}

/// The values of one run in the server's text form, and pointers to them (null for NULL).
struct PostgresStatement::Parameters {
    explicit Parameters(const QVariantList &values)
        : texts(size_t(values.size()))
        , pointers(size_t(values.size()), nullptr)
    {
        for (int i = 0; i < values.size(); ++i) {
            if (values.at(i).isNull())
                continue;
            texts[size_t(i)] = textOf(values.at(i));
            pointers[size_t(i)] = texts[size_t(i)].constData();
        }
    }
    std::vector<QByteArray> texts;
    std::vector<const char *> pointers;
};

bool PostgresStatement::fits(const QVariantList &values, QString *error) const
{
    // For example, two values for a three-parameter statement fail with "2 values for 3
    // parameters".
    if (values.size() == m_parameters)
        return true;
    *error = QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(m_parameters);
    return false;
}

bool PostgresStatement::run(const QVariantList &values, QString *error)
{
    // Frees the previous result first, so it is not lost when m_result is replaced.
    finish();
    if (!fits(values, error))
        return false;
    const Parameters p(values);
    // Null lengths and formats send every parameter as text, and the final 0 asks for the result
    // in text form.
    return take(PQexecPrepared(m_connection, m_name.constData(), int(values.size()), p.pointers.data(),
                               nullptr, nullptr, 0),
                error);
}

bool PostgresStatement::send(const QVariantList &values, QString *error)
{
    finish();
    if (!fits(values, error))
        return false;
    const Parameters p(values);
    // A return of 1 only means the query was dispatched; its result arrives later and is passed to
    // take().
    if (PQsendQueryPrepared(m_connection, m_name.constData(), int(values.size()), p.pointers.data(), nullptr,
                            nullptr, 0) == 1)
        return true;
    *error = connectionError(m_connection);
    return false;
}

bool PostgresStatement::take(PGresult *result, QString *error)
{
    finish();
    m_result = result;
    const ExecStatusType status = PQresultStatus(m_result);
    // Both statuses count as success: one for row-returning statements, the other for commands.
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
        return true;
    *error = m_result ? QString::fromUtf8(PQresultErrorMessage(m_result)).trimmed()
                      : connectionError(m_connection);
    // A failed result is freed at once, so next() and value() then find no rows.
    finish();
    return false;
}

bool PostgresStatement::next()
{
    // m_row starts at -1, so with two rows it steps to 0, then 1, and the third call stops because
    // 1 + 1 >= 2.
    if (!m_result || m_row + 1 >= PQntuples(m_result))
        return false;
    ++m_row;
    return true;
}

QVariant PostgresStatement::value(int column) const
{
    // Any position outside the current result gives an invalid QVariant.
    if (!m_result || m_row < 0 || m_row >= PQntuples(m_result) || column < 0 || column >= PQnfields(m_result))
        return QVariant();
    const Oid oid = PQftype(m_result, column);
    const QVariant::Type type = typeOf(oid);
    // A NULL cell keeps its column's type, so callers can still tell an integer NULL from a text
    // NULL.
    if (PQgetisnull(m_result, m_row, column))
        return QVariant(type);
    const char *text = PQgetvalue(m_result, m_row, column);
    const int length = PQgetlength(m_result, m_row, column);
    switch (type) {
    case QVariant::Bool:
        // The server writes booleans in text form as t or f.
        return QVariant(text[0] == 't');
    case QVariant::LongLong:
        // Qt's driver reads a bigint that is not negative as unsigned.
        if (text[0] == '-')
            return QVariant(QByteArray::fromRawData(text, length).toLongLong());
        return QVariant(QByteArray::fromRawData(text, length).toULongLong());
    case QVariant::Int:
        return QVariant(QByteArray::fromRawData(text, length).toInt());
    case QVariant::Double: {
        bool ok = false;
        const double d = QByteArray::fromRawData(text, length).toDouble(&ok);
        if (ok)
            return QVariant(d);
        if (qstricmp(text, "NaN") == 0)
            return QVariant(qQNaN());
        if (qstricmp(text, "Infinity") == 0)
            return QVariant(qInf());
        if (qstricmp(text, "-Infinity") == 0)
            return QVariant(-qInf());
        return QVariant();
    }
    case QVariant::Date:
        return QVariant(QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate));
    case QVariant::Time:
        return QVariant(QTime::fromString(QString::fromLatin1(text, length), Qt::ISODate));
    case QVariant::DateTime:
        return QVariant(QDateTime::fromString(QString::fromLatin1(text, length), Qt::ISODate));
    case QVariant::ByteArray: {
        size_t size = 0;
        // Decodes the bytea text form into a new buffer. It is copied into the QByteArray before
        // PQfreemem releases it.
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        const QByteArray out(reinterpret_cast<const char *>(bytes), int(size));
        PQfreemem(bytes);
        return QVariant(out);
    }
    default:
        return QVariant(QString::fromUtf8(text, length));
    }
}

int PostgresStatement::columnCount() const
{
    return m_result ? PQnfields(m_result) : 0;
}

QString PostgresStatement::columnName(int column) const
{
    return m_result ? QString::fromUtf8(PQfname(m_result, column)) : QString();
}

int PostgresStatement::changes() const
{
    // PQcmdTuples gives an empty string for commands that report no count, which reads as 0; -1
    // means there is no result at all.
    return m_result ? QByteArray(PQcmdTuples(m_result)).toInt() : -1;
}

void PostgresStatement::finish()
{
    // PQclear does nothing on null, so finish() may be called repeatedly.
    PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
}
