/*
 * Turns a Rime dictionary's text into DictEntry records in file order. While still in the header,
 * it collects column names from a block list ("columns:" followed by "- name" lines) or a flow
 * list ("columns: [a, b]"). The "..." line switches to the body and turns those names into field
 * indices once. Each later line is split on tabs, and its fields are picked by those indices. The
 * QIODevice overload wraps the device in a UTF-8 text stream and calls the stream overload.
 */
#include "datagen/rimedictreader.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

namespace
{

// Field positions within a tab-split body line. The defaults text=0, code=1, weight=2 apply when
// the header names no columns.
struct Columns {
    int text = 0;
    int code = 1;
    int weight = 2;
};

// With no names the defaults are kept. Otherwise indexOf yields -1 for a name that is absent: for
// names [text, code], weight becomes -1, so every weight reads as 0. Without "text" or "code",
// every body line is skipped.
Columns columnsFrom(const QStringList &names)
{
    if (names.isEmpty())
        return {};
    return {int(names.indexOf(QStringLiteral("text"))), int(names.indexOf(QStringLiteral("code"))),
            int(names.indexOf(QStringLiteral("weight")))};
}

// A negative or too-large index gives an empty string, so short lines produce empty fields instead
// of reading out of range.
QString field(const QStringList &fields, int index)
{
    return index >= 0 && index < fields.size() ? fields.at(index) : QString();
}

} // namespace

QVector<DictEntry> RimeDictReader::read(QTextStream &in)
{
    // Block list item such as "  - weight". The leading whitespace is required, and the name must
    // be a single word.
    static const QRegularExpression listItem(QStringLiteral("^\\s+-\\s*(\\w+)\\s*$"));
    // Flow list on the trimmed line. The captured names are split on commas and trimmed one by
    // one.
    static const QRegularExpression flowList(QStringLiteral("^columns:\\s*\\[(.*)\\]\\s*$"));

    QStringList columnNames;
    bool inColumns = false;
    bool inBody = false;
    Columns columns;
    QVector<DictEntry> entries;
    QString line;
    while (in.readLineInto(&line)) {
        if (!inBody) {
            // Columns are fixed here, so a "columns:" appearing after "..." has no effect. If the
            // input has no "..." line, nothing is ever appended.
            if (line.trimmed() == QLatin1String("...")) {
                inBody = true;
                columns = columnsFrom(columnNames);
                continue;
            }
            if (inColumns) {
                const auto item = listItem.match(line);
                if (item.hasMatch()) {
                    columnNames << item.captured(1);
                    continue;
                }
                // A line that is not a list item ends the block list and is then checked as an
                // ordinary header line below.
                inColumns = false;
            }
            if (line.trimmed() == QLatin1String("columns:")) {
                inColumns = true;
            } else if (const auto flow = flowList.match(line.trimmed()); flow.hasMatch()) {
                for (const QString &name : flow.captured(1).split(QLatin1Char(',')))
                    columnNames << name.trimmed();
            }
            continue;
        }
        // The check runs on the untrimmed line, so "  # x" is treated as an entry line, not a
        // comment.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        DictEntry entry;
        entry.text = field(fields, columns.text);
        // Only the code is trimmed; the text keeps surrounding spaces.
        entry.code = field(fields, columns.code).trimmed();
        if (entry.text.isEmpty() || entry.code.isEmpty())
            continue;
        bool ok = false;
        const double weight = field(fields, columns.weight).trimmed().toDouble(&ok);
        // A missing or non-numeric weight becomes 0 instead of dropping the entry.
        entry.weight = ok ? weight : 0;
        entries.append(entry);
    }
    return entries;
}

QVector<DictEntry> RimeDictReader::read(QIODevice &device)
{
    QTextStream in(&device);
    in.setCodec("UTF-8");
    return read(in);
}
