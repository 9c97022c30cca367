/*
 * Serialises session records for export. csv writes a header row from csvHeader and one row per
 * record, passing free-text fields through textCell and every cell through quoted. json maps each
 * record to an object with English keys. write hands either result to AtomicFile and, on failure,
 * turns the state of the target folder into a message for the user.
 */
#include "core/history/historyexport.h"

#include "core/app/atomicfile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{

// Both tables are indexed by the mode number 0 to 3: modeName gives the Chinese label for CSV, and
// modeKey gives the English key for JSON.
const char *const kModeNames[] = {"跟打", "自由", "盲打", "听打"};
const char *const kModeKeys[] = {"normal", "free", "blind", "listen"};

QString modeName(int mode)
{
    // A mode outside 0–3 is written as its number instead of indexing past the table, so mode 7
    // becomes "7".
    return mode >= 0 && mode < 4 ? QString::fromUtf8(kModeNames[mode]) : QString::number(mode);
}

QString modeKey(int mode)
{
    return mode >= 0 && mode < 4 ? QString::fromLatin1(kModeKeys[mode]) : QString::number(mode);
}

// Titles and result lines come from texts shared online: a cell a spreadsheet would read as a
// formula is kept as text by a leading apostrophe.
QString textCell(const QString &value)
{
    // A value such as =1+1 becomes '=1+1; tab and carriage return are treated like the formula
    // signs, and an empty value is returned as is.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !value.isEmpty() && formulaStarts.contains(value.at(0)) ? QLatin1Char('\'') + value : value;
}

QString quoted(const QString &cell)
{
    // Only cells that hold a comma, quote, CR or LF are wrapped in quotes, with each inner quote
    // doubled, so a,"b" becomes "a,""b"""; plain cells pass through unchanged.
    static const QString special = QStringLiteral(",\"\r\n");
    for (const QChar c : cell) {
        if (special.contains(c)) {
            QString escaped = cell;
            escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            return QLatin1Char('"') + escaped + QLatin1Char('"');
        }
    }
    return cell;
}

QString fixed(double value, int decimals)
{
    // Fixed-point text with a set number of decimals, so 87.5 with 2 decimals gives 87.50, using
    // the C locale's decimal point.
    return QString::number(value, 'f', decimals);
}

} // namespace

QStringList HistoryExport::csvHeader()
{
    return {QStringLiteral("结束时间"), QStringLiteral("模式"),     QStringLiteral("标题"),
            QStringLiteral("段号"),     QStringLiteral("文本长度"), QStringLiteral("文本摘要"),
            QStringLiteral("速度"),     QStringLiteral("击键"),     QStringLiteral("码长"),
            QStringLiteral("字数"),     QStringLiteral("用时(秒)"), QStringLiteral("回改"),
            QStringLiteral("退格"),     QStringLiteral("回车"),     QStringLiteral("键数"),
            QStringLiteral("选重"),     QStringLiteral("键准"),     QStringLiteral("键法"),
            QStringLiteral("重打"),     QStringLiteral("打词"),     QStringLiteral("错字数"),
            QStringLiteral("错字"),     QStringLiteral("成绩")};
}

QByteArray HistoryExport::csv(const QVector<SessionRecord> &sessions)
{
    QStringList lines;
    // The header is written even for an empty list, which gives a file of one row.
    lines << csvHeader().join(QLatin1Char(','));
    for (const SessionRecord &s : sessions) {
        // The cells must follow csvHeader's order. Only free-text fields go through textCell, and
        // the time is written in its own time spec with no offset.
        const QStringList cells = {s.finishedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                   modeName(s.mode),
                                   textCell(s.title),
                                   QString::number(s.segment),
                                   QString::number(s.textLength),
                                   QString::fromLatin1(s.textDigest),
                                   fixed(s.speed, 2),
                                   fixed(s.keystrokes, 2),
                                   fixed(s.codeLength, 2),
                                   QString::number(s.characters),
                                   fixed(s.seconds, 3),
                                   QString::number(s.backspaces),
                                   QString::number(s.imeBackspaces),
                                   QString::number(s.enters),
                                   QString::number(s.keys),
                                   QString::number(s.selections),
                                   textCell(s.accuracy),
                                   textCell(s.handRatio),
                                   QString::number(s.retypes),
                                   textCell(s.wordRate),
                                   QString::number(s.wrongCount),
                                   textCell(s.wrongCharacters),
                                   textCell(s.resultLine)};
        QStringList row;
        for (const QString &cell : cells)
            row << quoted(cell);
        lines << row.join(QLatin1Char(','));
    }
    // The byte order mark comes first, and every row, the last one included, ends in CRLF.
    return QByteArray("\xEF\xBB\xBF") +
           (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray HistoryExport::json(const QVector<SessionRecord> &sessions)
{
    QJsonArray list;
    for (const SessionRecord &s : sessions) {
        // Unlike the CSV, text is written as stored, without the apostrophe guard, numbers stay
        // JSON numbers, and the id is included. finishedAt is converted to a fixed offset equal to
        // its own, so the ISO text states that offset, with milliseconds.
        list.append(QJsonObject{
            {QStringLiteral("id"), s.id},
            {QStringLiteral("finishedAt"),
             s.finishedAt.toOffsetFromUtc(s.finishedAt.offsetFromUtc()).toString(Qt::ISODateWithMs)},
            {QStringLiteral("mode"), modeKey(s.mode)},
            {QStringLiteral("title"), s.title},
            {QStringLiteral("segment"), s.segment},
            {QStringLiteral("textLength"), s.textLength},
            {QStringLiteral("textDigest"), QString::fromLatin1(s.textDigest)},
            {QStringLiteral("speed"), s.speed},
            {QStringLiteral("keystrokes"), s.keystrokes},
            {QStringLiteral("codeLength"), s.codeLength},
            {QStringLiteral("characters"), s.characters},
            {QStringLiteral("seconds"), s.seconds},
            {QStringLiteral("backspaces"), s.backspaces},
            {QStringLiteral("imeBackspaces"), s.imeBackspaces},
            {QStringLiteral("enters"), s.enters},
            {QStringLiteral("keys"), s.keys},
            {QStringLiteral("selections"), s.selections},
            {QStringLiteral("accuracy"), s.accuracy},
            {QStringLiteral("handRatio"), s.handRatio},
            {QStringLiteral("retypes"), s.retypes},
            {QStringLiteral("wordRate"), s.wordRate},
            {QStringLiteral("wrongCount"), s.wrongCount},
            {QStringLiteral("wrongCharacters"), s.wrongCharacters},
            {QStringLiteral("resultLine"), s.resultLine},
        });
    }
    // Indented output puts each object and each field on its own line.
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

bool HistoryExport::write(const QString &path, Format format, const QVector<SessionRecord> &sessions,
                          QString *error)
{
    // Only the chosen serialiser runs, and AtomicFile::write performs the all-or-nothing write.
    if (AtomicFile::write(path, format == Csv ? csv(sessions) : json(sessions)))
        return true;
    if (error) {
        // On failure the parent folder is checked in order: first whether it exists, then whether
        // it is writable, and only otherwise a general message names the file. Nothing is set when
        // error is null.
        const QFileInfo folder(QFileInfo(path).absolutePath());
        *error = !folder.isDir() ? QStringLiteral("导出失败：文件夹 %1 不存在。").arg(folder.filePath())
                 : !folder.isWritable()
                     ? QStringLiteral("导出失败：文件夹 %1 不可写入。").arg(folder.filePath())
                     : QStringLiteral("导出失败：无法写入 %1。").arg(path);
    }
    return false;
}

QString HistoryExport::suggestedFileName(Format format, const QDate &day)
{
    // The date is formatted as yyyy-MM-dd regardless of locale, and the extension follows the
    // format.
    return QStringLiteral("成绩历史-") + day.toString(QStringLiteral("yyyy-MM-dd")) +
           (format == Csv ? QStringLiteral(".csv") : QStringLiteral(".json"));
}
