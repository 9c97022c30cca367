/*
 * Reads and writes the drill schedule's items in the drill_items table of the practice history's
 * database. load returns the rows as stored and leaves checking them to DrillSchedule::setItems.
 * save replaces the whole table inside one transaction, so a failed write rolls back and leaves
 * the previous rows.
 */
#include "core/history/drillstore.h"

#include "core/history/practicehistory.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

DrillStore::DrillStore(PracticeHistory &history)
    : history_(history)
{
}

QVector<DrillItem> DrillStore::load() const
{
    QVector<DrillItem> items;
    // A closed history yields an empty list and no warning.
    if (!history_.isOpen())
        return items;
    QSqlQuery q(history_.database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT item, box, streak, due_day, last_day, misses FROM drill_items"))) {
        qWarning("薄弱字词计划读取失败：%s", qUtf8Printable(q.lastError().text()));
        return items;
    }
    while (q.next()) {
        DrillItem item;
        item.text = q.value(0).toString();
        item.box = q.value(1).toInt();
        item.streak = q.value(2).toInt();
        // Days are stored as ISO text; empty or unparsable text reads back as an invalid QDate,
        // and setItems drops an item whose due day is invalid.
        item.due = QDate::fromString(q.value(3).toString(), Qt::ISODate);
        item.lastDay = QDate::fromString(q.value(4).toString(), Qt::ISODate);
        item.misses = q.value(5).toInt();
        items.append(item);
    }
    return items;
}

bool DrillStore::save(const QVector<DrillItem> &items)
{
    if (!history_.isOpen())
        return false;
    QSqlDatabase db = history_.database();
    if (!db.transaction()) {
        qWarning("薄弱字词计划写入失败：%s", qUtf8Printable(db.lastError().text()));
        return false;
    }
    QSqlQuery q(db);
    // Deleting and then inserting every item inside the transaction replaces the table all at once
    // or not at all.
    bool ok = q.exec(QStringLiteral("DELETE FROM drill_items"));
    ok = ok &&
         q.prepare(QStringLiteral("INSERT INTO drill_items (item, box, streak, due_day, last_day, misses) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"));
    for (int i = 0; ok && i < items.size(); ++i) {
        const DrillItem &item = items.at(i);
        q.addBindValue(item.text);
        q.addBindValue(item.box);
        q.addBindValue(item.streak);
        q.addBindValue(item.due.toString(Qt::ISODate));
        // An invalid lastDay is written as empty text, which load reads back as an invalid date.
        q.addBindValue(item.lastDay.isValid() ? item.lastDay.toString(Qt::ISODate) : QStringLiteral(""));
        q.addBindValue(item.misses);
        ok = q.exec();
    }
    if (!ok) {
        qWarning("薄弱字词计划写入失败：%s", qUtf8Printable(q.lastError().text()));
        db.rollback();
        return false;
    }
    // A failed commit is rolled back as well, and save reports failure.
    if (!db.commit()) {
        qWarning("薄弱字词计划写入失败：%s", qUtf8Printable(db.lastError().text()));
        db.rollback();
        return false;
    }
    return true;
}
