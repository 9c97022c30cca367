// The user's typing records: characters today and overall, days, and the totals behind the averages.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <memory>

class QSettings;

/// The persistent practice account in the per-user store "MZ Helper"/"MZ", group `MzConfig`,
/// together with the run counters that the record upload reports and clears.
class TypingRecords : public QObject
{
    Q_OBJECT
public:
    /// Works on store (not owned), which must outlive this object.
    explicit TypingRecords(QSettings &store, QObject *parent = nullptr);

    /// The user's native settings store "MZ Helper"/"MZ" (on Linux in the user's config directory).
    static std::unique_ptr<QSettings> openUserStore();

    /// Removes the store's lock file when it names no owner: a copy killed between creating and
    /// filling it leaves it so, and every save of the store would then wait half a minute before
    /// taking the lock. Called once this copy is the only one running; a lock of a live process stays.
    void releaseAbandonedLock();

    /// `loadRecords`: reads every key (missing ones as 0 or empty); today is the date the session clock
    /// starts from.
    void load(const QDate &today);
    /// `saveRecords`: writes every key in table order. The password is never written.
    void save();

    /// `bookInput`: today's, total and run characters grow by n when the typing area is not empty;
    /// n below 0 books nothing (a deletion never lowers the counts).
    void bookInput(int n, bool typingAreaEmpty);
    /// `bookSession`: keys, characters and seconds of a completed session join the totals and the run.
    void bookSession(int keys, int characters, double seconds);
    /// `checkDay` without server data: record days, a new day clears today's characters, the first
    /// record dates from today.
    void checkDay(const QDate &today);
    /// The session clock saw a new calendar date: today's characters become the run's booked ones.
    void dateChanged(const QDate &today);
    /// The calendar date last seen by the session clock.
    QDate lastSeenDate() const { return lastSeen_; }

    int todayCharacters() const { return today_; }
    int totalCharacters() const { return total_; }
    int totalKeys() const { return totalKeys_; }
    double totalSeconds() const { return totalSeconds_; }
    int totalCounted() const { return totalCounted_; }
    QString firstDate() const { return firstDate_; }
    QString lastDate() const { return lastDate_; }
    int recordDays() const { return recordDays_; }
    /// The account service may set the days from its own record.
    void setRecordDays(int days);
    /// Account service: today's characters from its record.
    void setTodayCharacters(int n);
    /// The service's record of a logged-in user replaces the local counts: today's and total
    /// characters, total keys, seconds and counted characters. The averages follow; the run
    /// counters (not yet reported) stay.
    void replaceTotals(int today, int total, int keys, double seconds, int counted);

    int averagePerDay() const { return recordDays_ > 0 ? total_ / recordDays_ : total_; }
    QString averageKeystrokeText() const { return avgKeystrokes_; }
    QString averageCodeLengthText() const { return avgCodeLength_; }

    /// "打字记录: today/total/days天" and its tooltip.
    QString labelText() const;
    QString labelToolTip() const;
    /// "平均击键: …", "平均码长: …" and their common tooltip.
    QString averageKeystrokesCaption() const;
    QString averageCodeLengthCaption() const;
    QString averagesToolTip() const;

    /// Run counters since the last record upload.
    struct RunCounters {
        int characters = 0;
        int keys = 0;
        int counted = 0;
        double seconds = 0.0;
    };
    RunCounters runCounters() const { return run_; }
    /// The record upload reports the run counters and clears them.
    RunCounters takeRunCounters();
    /// Counters taken for an upload that did not reach the service: the next upload carries them.
    void giveBackRunCounters(const RunCounters &taken);

    QString userId() const { return userId_; }
    QString userName() const { return userName_; }
    QString token() const { return token_; }
    void setAccount(const QString &id, const QString &name, const QString &token);

signals:
    /// The record label or the averages changed.
    void changed();
    /// The day check found a stored token: the account information should be refreshed.
    void accountRefreshRequested();

private:
    void refreshAverages();
    int daysSinceFirst(const QDate &today) const;

    QSettings &store_;
    int total_ = 0;
    int today_ = 0;
    int totalKeys_ = 0;
    double totalSeconds_ = 0.0;
    int totalCounted_ = 0;
    QString firstDate_;
    QString lastDate_;
    QString userId_;
    QString userName_;
    QString token_;
    int recordDays_ = 1;
    QDate lastSeen_;
    QString avgKeystrokes_ = QStringLiteral("0.00");
    QString avgCodeLength_ = QStringLiteral("0.00");
    RunCounters run_;
};
