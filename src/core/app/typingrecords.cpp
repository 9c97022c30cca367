/*
 * Keeps the typing counts in memory, loads and saves them under the MzConfig group of a QSettings
 * store it is given, and turns them into label and tooltip texts. load reads the stored values
 * once; bookInput, bookSession, checkDay and dateChanged update the counts, the last three also
 * writing back through save, while replaceTotals and the setters take values from the account
 * service. Every change to what the labels show emits changed. The run counters collect what was
 * booked since they were last taken, and an upload that fails hands them back to be merged.
 */
#include "core/app/typingrecords.h"

#include <QLockFile>
#include <QSettings>

namespace
{

const QString kGroup = QStringLiteral("MzConfig");

// Two decimals, so 3.456 becomes "3.46".
QString fixed2(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

TypingRecords::TypingRecords(QSettings &store, QObject *parent)
    : QObject(parent)
    , store_(store)
{
}

std::unique_ptr<QSettings> TypingRecords::openUserStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("MZ Helper"), QStringLiteral("MZ"));
}

void TypingRecords::releaseAbandonedLock()
{
    // The name QSettings locks the store under while it writes.
    QLockFile lock(store_.fileName() + QStringLiteral(".lock"));
    // Free, or left by a process that is gone (tryLock clears that one itself).
    if (lock.tryLock(0) || lock.error() != QLockFile::LockFailedError)
        return;
    qint64 pid = 0;
    QString host;
    QString application;
    // Only a lock file whose owner information cannot be read is removed; one naming a process is
    // kept.
    if (!lock.getLockInfo(&pid, &host, &application))
        lock.removeStaleLockFile();
}

void TypingRecords::load(const QDate &today)
{
    store_.beginGroup(kGroup);
    total_ = store_.value(QStringLiteral("Jilu"), 0).toInt();
    today_ = store_.value(QStringLiteral("TempJilu"), 0).toInt();
    totalKeys_ = store_.value(QStringLiteral("Totaljs"), 0).toInt();
    totalSeconds_ = store_.value(QStringLiteral("Totalti"), 0.0).toDouble();
    totalCounted_ = store_.value(QStringLiteral("Totalco"), 0).toInt();
    firstDate_ = store_.value(QStringLiteral("Day")).toString();
    lastDate_ = store_.value(QStringLiteral("Day2")).toString();
    userId_ = store_.value(QStringLiteral("CurrentUserId")).toString();
    userName_ = store_.value(QStringLiteral("CurrentUserName")).toString();
    token_ = store_.value(QStringLiteral("Token")).toString();
    store_.endGroup();
    lastSeen_ = today;
    // Days are counted inclusively: a first date three days before today gives 4, and a missing
    // first date gives 1.
    recordDays_ = daysSinceFirst(today) + 1;
    refreshAverages();
    emit changed();
}

void TypingRecords::save()
{
    store_.beginGroup(kGroup);
    store_.setValue(QStringLiteral("Jilu"), total_);
    store_.setValue(QStringLiteral("TempJilu"), today_);
    store_.setValue(QStringLiteral("Totaljs"), totalKeys_);
    store_.setValue(QStringLiteral("Totalti"), totalSeconds_);
    store_.setValue(QStringLiteral("Totalco"), totalCounted_);
    store_.setValue(QStringLiteral("Day"), firstDate_);
    store_.setValue(QStringLiteral("Day2"), lastDate_);
    store_.setValue(QStringLiteral("CurrentUserId"), userId_);
    store_.setValue(QStringLiteral("CurrentUserName"), userName_);
    // The password is never kept in clear; only the token identifies the account.
    store_.remove(QStringLiteral("CurrentUserPwd"));
    store_.setValue(QStringLiteral("Token"), token_);
    store_.endGroup();
    // sync writes the values to the store now instead of at some later point.
    store_.sync();
}

int TypingRecords::daysSinceFirst(const QDate &today) const
{
    // Dates are kept as Qt::TextDate strings, the form checkDay and dateChanged write; an
    // unparsable or missing one counts as 0 days.
    const QDate first = QDate::fromString(firstDate_, Qt::TextDate);
    if (!first.isValid() || !today.isValid())
        return 0;
    return int(first.daysTo(today));
}

void TypingRecords::bookInput(int n, bool typingAreaEmpty)
{
    // Characters booked here reach the store only with the next save, for example from bookSession
    // or checkDay.
    if (typingAreaEmpty || n <= 0)
        return;
    today_ += n;
    total_ += n;
    run_.characters += n;
    emit changed();
}

void TypingRecords::bookSession(int keys, int characters, double seconds)
{
    totalKeys_ += keys;
    totalCounted_ += characters;
    totalSeconds_ += seconds;
    run_.keys += keys;
    run_.counted += characters;
    run_.seconds += seconds;
    save();
    refreshAverages();
    emit changed();
}

void TypingRecords::checkDay(const QDate &today)
{
    recordDays_ = daysSinceFirst(today) + 1;
    const QDate last = QDate::fromString(lastDate_, Qt::TextDate);
    const QString todayText = today.toString(Qt::TextDate);
    // Today's count is cleared only when the stored last date is valid and earlier; with no valid
    // last date the count stays and the date is set only while the count is 0.
    if (last.isValid() && last < today) {
        today_ = 0;
        lastDate_ = todayText;
    } else if (today_ == 0) {
        lastDate_ = todayText;
    }
    // A first record typed before any day check has no first date yet: it dates from today too.
    if (total_ == 0 || !QDate::fromString(firstDate_, Qt::TextDate).isValid())
        firstDate_ = todayText;
    if (!token_.isEmpty())
        emit accountRefreshRequested();
    save();
    refreshAverages();
    emit changed();
}

void TypingRecords::dateChanged(const QDate &today)
{
    lastSeen_ = today;
    // The characters booked since the run counters were last taken become today's count, so a
    // session running across midnight carries them into the new day.
    today_ = run_.characters;
    // The characters now belong to the new day; without this the next day check would drop them.
    lastDate_ = today.toString(Qt::TextDate);
    save();
    emit changed();
}

void TypingRecords::setRecordDays(int days)
{
    recordDays_ = days;
    emit changed();
}

void TypingRecords::setTodayCharacters(int n)
{
    today_ = n;
    emit changed();
}

void TypingRecords::replaceTotals(int today, int total, int keys, double seconds, int counted)
{
    today_ = today;
    total_ = total;
    totalKeys_ = keys;
    totalSeconds_ = seconds;
    totalCounted_ = counted;
    refreshAverages();
    emit changed();
}

void TypingRecords::refreshAverages()
{
    // The zero checks keep the previous text, initially "0.00"; 3000 keys in 1000 seconds give
    // "3.00", and 3000 keys for 1200 counted characters give "2.50".
    if (totalSeconds_ != 0.0)
        avgKeystrokes_ = fixed2(totalKeys_ / totalSeconds_);
    if (totalCounted_ != 0)
        avgCodeLength_ = fixed2(double(totalKeys_) / totalCounted_);
}

QString TypingRecords::labelText() const
{
    return QStringLiteral("打字记录: %1/%2/%3天").arg(today_).arg(total_).arg(recordDays_);
}

QString TypingRecords::labelToolTip() const
{
    return QStringLiteral("今日跟打:%1字\n总跟打数:%2字\n记录天数:%3天\n平均每天:%4字")
        .arg(today_)
        .arg(total_)
        .arg(recordDays_)
        .arg(averagePerDay());
}

QString TypingRecords::averageKeystrokesCaption() const
{
    return QStringLiteral("平均击键: ") + avgKeystrokes_;
}

QString TypingRecords::averageCodeLengthCaption() const
{
    return QStringLiteral("平均码长: ") + avgCodeLength_;
}

QString TypingRecords::averagesToolTip() const
{
    return QStringLiteral("总击键数: %1\n总跟打用时(min):%2\n平均击键:%3\n平均码长:%4")
        .arg(totalKeys_)
        .arg(fixed2(totalSeconds_ / 60.0), avgKeystrokes_, avgCodeLength_);
}

TypingRecords::RunCounters TypingRecords::takeRunCounters()
{
    const RunCounters taken = run_;
    run_ = RunCounters();
    return taken;
}

void TypingRecords::giveBackRunCounters(const RunCounters &taken)
{
    // Adding rather than assigning keeps what was booked between the take and the failed upload.
    run_.characters += taken.characters;
    run_.keys += taken.keys;
    run_.counted += taken.counted;
    run_.seconds += taken.seconds;
}

void TypingRecords::setAccount(const QString &id, const QString &name, const QString &token)
{
    // Neither saved nor announced through changed; the values reach the store with the next save.
    userId_ = id;
    userName_ = name;
    token_ = token;
}
