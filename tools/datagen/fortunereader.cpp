/*
 * Splits fortune text into entries: each line is stripped of terminal escapes and gathered, and
 * the gathered lines become one entry at each separator line and again at the end of input. The
 * device overload only sets UTF-8 and delegates.
 */
#include "datagen/fortunereader.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QTextStream>

QString FortuneReader::stripEscapes(QString text)
{
    static const QRegularExpression csi(QStringLiteral("\\x1b\\[[0-9;?]*[A-Za-z]"));
    // CSI sequences go first; any ESC left over is then removed on its own.
    text.remove(csi);
    text.remove(QChar(0x1b));
    return text;
}

QStringList FortuneReader::read(QTextStream &in)
{
    QStringList entries;
    QStringList lines;
    auto finish = [&]() {
        const QString entry = lines.join(QLatin1Char('\n'));
        if (!entry.trimmed().isEmpty())
            entries << entry;
        lines.clear();
    };
    QString line;
    while (in.readLineInto(&line)) {
        line = stripEscapes(line);
        // A line such as "  %" trims to "%" but does not start with it, so it stays as text.
        if (line.trimmed() == QLatin1String("%") && line.startsWith(QLatin1Char('%')))
            finish();
        else
            lines << line;
    }
    // Closes the last entry, which has no separator after it.
    finish();
    return entries;
}

QStringList FortuneReader::read(QIODevice &device)
{
    QTextStream in(&device);
    in.setCodec("UTF-8");
    return read(in);
}
