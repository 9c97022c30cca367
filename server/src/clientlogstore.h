// The program logs uploaded to the service, bounded per address and in all.
#pragma once

#include <QByteArray>
#include <QString>

class Clock;
class Database;

/// Stores uploaded program logs. Each log is charged its UTF-8 size plus `rowOverhead`; one
/// address may be charged at most `bytesPerAddress` within a day (further logs are refused),
/// and when the stored logs together pass `bytesTotal` the oldest are deleted.
class ClientLogStore
{
public:
    static constexpr qint64 rowOverhead = 512;
    static constexpr int quotaWindowSecs = 86400;

    enum class Outcome { Stored, OverQuota, Failed };

    ClientLogStore(Database &db, const Clock &clock, qint64 bytesPerAddress, qint64 bytesTotal);
    /// The key of the stored address digests; set once before the first use.
    void setKey(const QByteArray &key);

    /// Stores `content` from `address`, of the account `userId` (0 when logged out).
    Outcome add(qint64 userId, const QString &address, const QString &content);

private:
    bool prune(qint64 now);
    Database &m_db;
    const Clock &m_clock;
    const qint64 m_bytesPerAddress;
    const qint64 m_bytesTotal;
    QByteArray m_key;
};
