#include "core/text/segmenttext.h"

#include <QRegularExpression>

const QString SegmentText::markerPattern = QStringLiteral("\n-----第[0-9]{1,}段");

namespace
{

/// Start and length of the last marker in text, or start -1. Markers begin with the only line feed
/// they contain, so they never overlap and the last one starts at the last line feed that begins one;
/// searching backwards keeps a long chat history cheap when the marker is near its end.
QPair<int, int> lastMarker(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("\\A") + SegmentText::markerPattern);
    static const QString head = QStringLiteral("\n-----第");
    int from = text.size() - 1;
    while (from >= 0) {
        const int at = text.lastIndexOf(head, from);
        if (at < 0)
            break;
        const QRegularExpressionMatch m = marker.match(text.midRef(at));
        if (m.hasMatch())
            return {at, m.capturedLength()};
        from = at - 1;
    }
    return {-1, 0};
}

/// Removes every occurrence of line that is a whole line of text: it starts with its line feed and
/// is followed by a line feed or the end. A longer line that merely begins like it stays intact.
QString removeWholeLines(const QString &text, const QString &line)
{
    // An empty line occurs everywhere and would never let the search move on.
    if (line.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    int copied = 0;
    int at = text.indexOf(line);
    while (at >= 0) {
        const int end = at + line.size();
        if (end == text.size() || text.at(end) == QLatin1Char('\n')) {
            result += text.midRef(copied, at - copied);
            copied = end;
            at = text.indexOf(line, end);
        } else {
            at = text.indexOf(line, at + 1);
        }
    }
    result += text.midRef(copied);
    return result;
}

QString withoutLineBreaks(QString s)
{
    s.remove(QStringLiteral("\r\n"));
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

} // namespace

bool SegmentText::parse(const QString &text, Parsed *out)
{
    if (text.isEmpty())
        return false;
    const QPair<int, int> marker = lastMarker(text);
    if (marker.first < 0)
        return false;
    QString digits = text.mid(marker.first, marker.second);
    digits.remove(QLatin1Char('\n'));
    digits.remove(QStringLiteral("-----"));
    digits.remove(QStringLiteral("第"));
    digits.remove(QStringLiteral("段"));
    if (digits.isEmpty())
        return false;
    const int segment = digits.toInt(); // 0 when it does not fit

    const QString remainder = text.left(marker.first);
    const int lastBreak = remainder.lastIndexOf(QLatin1Char('\n'));
    const QString contentLine = lastBreak < 0 ? remainder : remainder.mid(lastBreak);
    const QString rest = removeWholeLines(remainder, contentLine);
    const int titleBreak = rest.lastIndexOf(QLatin1Char('\n'));
    const QString titleLine = titleBreak < 0 ? rest : rest.mid(titleBreak + 1);

    const QString content = withoutLineBreaks(contentLine);
    if (content.isEmpty())
        return false;
    out->segment = segment;
    out->title = withoutLineBreaks(titleLine);
    out->content = content;
    return true;
}

bool SegmentText::isCompetitionSegment(int segment)
{
    return segment == 999 || segment == 9999 || (segment >= 99999 && segment <= 100003);
}

QString SegmentText::shareText(const QString &title, const QString &fullText, const QString &segmentLabel,
                               int remaining)
{
    return title + QLatin1Char('\n') + fullText + QLatin1Char('\n') + QStringLiteral("-----") + segmentLabel +
           QStringLiteral("-余") + QString::number(remaining) + QStringLiteral("字");
}

QString SegmentText::replyText(const QString &title, const QString &content, int segment)
{
    return QLatin1Char('\n') + title + QLatin1Char('\n') + content + QStringLiteral("\n-----第") +
           QString::number(segment) + QStringLiteral("段\n");
}
