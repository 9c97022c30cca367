// The typing records in their per-user store: booking, the day check, the label and the averages.
#include "core/app/typingrecords.h"

#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// A fixed date keeps every day comparison independent of the clock the tests run on.
const QDate kToday(2026, 3, 14);

// Each Store owns a fresh temporary directory and an INI QSettings inside it. dir is declared
// first so that, by member initialisation order, its path exists before settings is built.
struct Store {
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("MZ.conf")), QSettings::IniFormat};
    // Keys are prefixed with "MzConfig/" so the tests read and write the same group that
    // TypingRecords uses.
    void set(const char *key, const QVariant &value)
    {
        settings.setValue(QStringLiteral("MzConfig/") + QLatin1String(key), value);
    }
    QVariant get(const char *key) const
    {
        return settings.value(QStringLiteral("MzConfig/") + QLatin1String(key));
    }
};

} // namespace

class TestTypingRecords : public QObject
{
    Q_OBJECT
private slots:
    void firstStart();
    void bookingInputs();
    void laterDayClearsTodayButKeepsTheTotal();
    void sameDayKeepsToday();
    void averagePerDay();
    void averagesAndTooltip();
    void averagesUnchangedWithoutTime();
    void dateChangeTakesTheRunCount();
    void takeRunCountersClearsThem();
    void passwordIsNeverWritten();
    void userStoreNames();
    void abandonedLockReleased_data();
    void abandonedLockReleased();
};

void TestTypingRecords::firstStart()
{
    Store store;
    TypingRecords records(store.settings);
    records.load(kToday);
    // With an empty store the label shows today/total/days as 0/0/1: one day is counted although
    // no date is stored.
    QCOMPARE(records.labelText(), QStringLiteral("打字记录: 0/0/1天"));
    records.bookInput(10, false);
    QCOMPARE(records.labelText(), QStringLiteral("打字记录: 10/10/1天"));
    // The first date stays empty after booking input and is only set once checkDay runs.
    QCOMPARE(records.firstDate(), QString());
    records.checkDay(kToday);
    QCOMPARE(records.firstDate(), kToday.toString(Qt::TextDate));
    QCOMPARE(records.labelText(), QStringLiteral("打字记录: 10/10/1天"));
    // A second empty store shows that checkDay writes both "Day" and "Day2" as text dates even
    // when nothing was booked.
    Store fresh;
    TypingRecords empty(fresh.settings);
    empty.load(kToday);
    empty.checkDay(kToday);
    QCOMPARE(empty.firstDate(), kToday.toString(Qt::TextDate));
    QCOMPARE(fresh.get("Day").toString(), kToday.toString(Qt::TextDate));
    QCOMPARE(fresh.get("Day2").toString(), kToday.toString(Qt::TextDate));
}

void TestTypingRecords::bookingInputs()
{
    Store store;
    TypingRecords records(store.settings);
    records.load(kToday);
    QSignalSpy changed(&records, &TypingRecords::changed);
    // Four calls but only the first counts, so the sum is 2 and changed fires once, only for the
    // call that added characters.
    records.bookInput(2, false);
    records.bookInput(0, false);  // a deletion books nothing
    records.bookInput(5, true);   // the typing area is empty
    records.bookInput(-1, false); // a Backspace whose key text was empty
    QCOMPARE(records.todayCharacters(), 2);
    QCOMPARE(records.totalCharacters(), 2);
    QCOMPARE(records.runCounters().characters, 2);
    QCOMPARE(changed.count(), 1);
}

void TestTypingRecords::laterDayClearsTodayButKeepsTheTotal()
{
    Store store;
    store.set("Jilu", 5000);
    store.set("TempJilu", 300);
    // "Day" lies nine days back and "Day2" yesterday. From nine days ago to today inclusive gives
    // the 10 record days expected below.
    store.set("Day", kToday.addDays(-9).toString(Qt::TextDate));
    store.set("Day2", kToday.addDays(-1).toString(Qt::TextDate));
    TypingRecords records(store.settings);
    records.load(kToday);
    // load keeps the stored 300 for today. Only checkDay notices that "Day2" is not today, zeroes
    // the count and writes 0 back to "TempJilu".
    QCOMPARE(records.todayCharacters(), 300); // until the day check runs
    records.checkDay(kToday);
    QCOMPARE(records.todayCharacters(), 0);
    QCOMPARE(records.totalCharacters(), 5000);
    QCOMPARE(records.recordDays(), 10);
    QCOMPARE(records.lastDate(), kToday.toString(Qt::TextDate));
    QCOMPARE(store.get("TempJilu").toInt(), 0);
    QCOMPARE(records.labelText(), QStringLiteral("打字记录: 0/5000/10天"));
}

void TestTypingRecords::sameDayKeepsToday()
{
    Store store;
    store.set("Jilu", 5000);
    store.set("TempJilu", 300);
    store.set("Day", kToday.toString(Qt::TextDate));
    // Both dates are today, so checkDay keeps the 300 and the record covers one day.
    store.set("Day2", kToday.toString(Qt::TextDate));
    TypingRecords records(store.settings);
    records.load(kToday);
    records.checkDay(kToday);
    QCOMPARE(records.todayCharacters(), 300);
    QCOMPARE(records.recordDays(), 1);
}

void TestTypingRecords::averagePerDay()
{
    Store store;
    // Over 2 days, 1001 characters average 500.5, shown as 500 because the half is dropped.
    store.set("Jilu", 1001);
    store.set("Day", kToday.addDays(-1).toString(Qt::TextDate));
    TypingRecords records(store.settings);
    records.load(kToday);
    QCOMPARE(records.recordDays(), 2);
    QCOMPARE(records.averagePerDay(), 500);
    QCOMPARE(records.labelToolTip(),
             QStringLiteral("今日跟打:0字\n总跟打数:1001字\n记录天数:2天\n平均每天:500字"));
}

void TestTypingRecords::averagesAndTooltip()
{
    Store store;
    TypingRecords records(store.settings);
    records.load(kToday);
    // 600 keys over 300 characters in 90 s.
    records.bookSession(600, 300, 90.0);
    QCOMPARE(records.averageKeystrokesCaption(), QStringLiteral("平均击键: 6.67"));
    QCOMPARE(records.averageCodeLengthCaption(), QStringLiteral("平均码长: 2.00"));
    QCOMPARE(records.averagesToolTip(),
             QStringLiteral("总击键数: 600\n总跟打用时(min):1.50\n平均击键:6.67\n平均码长:2.00"));
    // bookSession writes the totals to the store at once, and a second object loading the same
    // store shows the same caption.
    QCOMPARE(store.get("Totaljs").toInt(), 600);
    QCOMPARE(store.get("Totalco").toInt(), 300);
    QCOMPARE(store.get("Totalti").toDouble(), 90.0);
    TypingRecords reread(store.settings);
    reread.load(kToday);
    QCOMPARE(reread.averageKeystrokesCaption(), QStringLiteral("平均击键: 6.67"));
}

void TestTypingRecords::averagesUnchangedWithoutTime()
{
    Store store;
    TypingRecords records(store.settings);
    records.load(kToday);
    // With zero seconds and zero characters, the averages stay at their initial "0.00" instead of
    // being divided out.
    records.bookSession(0, 0, 0.0);
    QCOMPARE(records.averageKeystrokeText(), QStringLiteral("0.00"));
    QCOMPARE(records.averageCodeLengthText(), QStringLiteral("0.00"));
}

void TestTypingRecords::dateChangeTakesTheRunCount()
{
    Store store;
    store.set("TempJilu", 80);
    store.set("Jilu", 80);
    // "TempJilu" and "Jilu" both start at 80 with "Day2" set to today, so 7 more characters give
    // 87 today.
    store.set("Day2", kToday.toString(Qt::TextDate));
    TypingRecords records(store.settings);
    records.load(kToday);
    records.bookInput(7, false);
    QCOMPARE(records.todayCharacters(), 87);
    // Past midnight, today's count is reset to this run's 7 characters, while the total keeps all
    // 87.
    records.dateChanged(kToday.addDays(1));
    QCOMPARE(records.todayCharacters(), 7);
    QCOMPARE(records.totalCharacters(), 87);
    QCOMPARE(records.lastSeenDate(), kToday.addDays(1));
    // The next start on the new day keeps what was typed after midnight.
    TypingRecords next(store.settings);
    // dateChanged stored the new day, so the next start's checkDay treats it as the same day and
    // keeps the 7.
    next.load(kToday.addDays(1));
    next.checkDay(kToday.addDays(1));
    QCOMPARE(next.todayCharacters(), 7);
}

void TestTypingRecords::takeRunCountersClearsThem()
{
    Store store;
    TypingRecords records(store.settings);
    records.load(kToday);
    records.bookInput(4, false);
    records.bookSession(12, 4, 3.5);
    // takeRunCounters hands back the run's characters, keys, counted characters and seconds, then
    // zeroes them. The store's total keys stay at 12.
    const TypingRecords::RunCounters run = records.takeRunCounters();
    QCOMPARE(run.characters, 4);
    QCOMPARE(run.keys, 12);
    QCOMPARE(run.counted, 4);
    QCOMPARE(run.seconds, 3.5);
    QCOMPARE(records.runCounters().keys, 0);
    QCOMPARE(records.totalKeys(), 12);
}

void TestTypingRecords::passwordIsNeverWritten()
{
    Store store;
    // The store starts with a "CurrentUserPwd" entry, and save must remove it while writing the
    // name and token.
    store.set("CurrentUserPwd", QStringLiteral("secret"));
    TypingRecords records(store.settings);
    records.load(kToday);
    records.setAccount(QStringLiteral("42"), QStringLiteral("小竹"), QStringLiteral("tok"));
    records.save();
    QVERIFY(!store.settings.contains(QStringLiteral("MzConfig/CurrentUserPwd")));
    QCOMPARE(store.get("CurrentUserName").toString(), QStringLiteral("小竹"));
    QCOMPARE(store.get("Token").toString(), QStringLiteral("tok"));
    // With a token the day check asks for fresh account information.
    QSignalSpy refresh(&records, &TypingRecords::accountRefreshRequested);
    // Because a token is set, the day check emits accountRefreshRequested exactly once.
    records.checkDay(kToday);
    QCOMPARE(refresh.count(), 1);
}

void TestTypingRecords::userStoreNames()
{
    // openUserStore returns a QSettings named by organisation "MZ Helper" and application "MZ".
    const auto store = TypingRecords::openUserStore();
    QCOMPARE(store->organizationName(), QStringLiteral("MZ Helper"));
    QCOMPARE(store->applicationName(), QStringLiteral("MZ"));
}

// The store's lock file as the last writer left it: none, empty (killed between creating and
// filling it), naming a process that has ended, or held by a running one (this test).
void TestTypingRecords::abandonedLockReleased_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("lockRemains");
    QTest::newRow("no lock") << QStringLiteral("none") << false;
    QTest::newRow("empty lock") << QStringLiteral("empty") << false;
    QTest::newRow("lock of an ended process") << QStringLiteral("ended") << false;
    QTest::newRow("lock of a running process") << QStringLiteral("held") << true;
}

void TestTypingRecords::abandonedLockReleased()
{
    QFETCH(QString, left);
    QFETCH(bool, lockRemains);
    Store store;
    // The lock file sits beside the settings file, under the same name plus ".lock".
    const QString lockPath = store.settings.fileName() + QStringLiteral(".lock");
    QLockFile holder(lockPath);
    QFile file(lockPath);
    if (left == QLatin1String("empty")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
    } else if (left == QLatin1String("ended")) {
        QProcess ended;
        // "true" exits at once, so once it has finished its pid names a process that no longer
        // runs.
        ended.start(QStringLiteral("true"), QStringList());
        QVERIFY(ended.waitForStarted());
        const qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The lines hold that pid, a program name and this host's name, so the lock looks as if
        // that ended process on this machine left it.
        file.write(QByteArray::number(pid) + "\ntrue\n" + QSysInfo::machineHostName().toUtf8() + '\n');
        file.close();
    } else if (left == QLatin1String("held")) {
        // A zero timeout takes the lock immediately, so a live process holds it during the release
        // attempt.
        QVERIFY(holder.tryLock(0));
    }

    TypingRecords records(store.settings);
    records.load(kToday);
    records.releaseAbandonedLock();
    // Only a lock held by a running process survives releaseAbandonedLock, and the holder still
    // owns it afterwards.
    QCOMPARE(QFile::exists(lockPath), lockRemains);
    QCOMPARE(holder.isLocked(), lockRemains);
    if (lockRemains)
        return;
    // Nothing stands between the next save and the file.
    records.bookSession(7, 3, 2.0);
    // bookSession saves straight away; a clean status and a fresh reader seeing 7 keys show the
    // write reached the file.
    QCOMPARE(store.settings.status(), QSettings::NoError);
    QSettings reread(store.settings.fileName(), QSettings::IniFormat);
    QCOMPARE(reread.value(QStringLiteral("MzConfig/Totaljs")).toInt(), 7);
}

QTEST_GUILESS_MAIN(TestTypingRecords)
#include "tst_typingrecords.moc"
