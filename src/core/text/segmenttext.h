// The segment text format: a title line, a content line and a marker line "-----第N段-余M字".
#pragma once

#include <QString>

/// Reading and writing the segment format in which segments travel through chat groups.
class SegmentText
{
public:
    /// One segment read back from a text.
    struct Parsed {
        int segment = 0;
        QString title;
        QString content;
    };

    /// The marker a reader looks for: a line feed, "-----第", one or more digits, "段".
    static const QString markerPattern;

    /// Reads the last segment of text. Text before the title line and anything after the last
    /// marker's "段" is ignored; the content is the line directly above the marker, the title the line
    /// directly above the content (empty when there is none). Carriage returns and line feeds are
    /// dropped from both. A segment number too large for an int reads as 0. Returns false when text
    /// holds no marker or the content line is empty; out is then unchanged.
    static bool parse(const QString &text, Parsed *out);

    /// True for the competition segment numbers 999, 9999 and 99999 to 100003.
    static bool isCompetitionSegment(int segment);

    /// The share form, three lines without a trailing line feed:
    /// title, fullText, "-----" + segmentLabel + "-余" + remaining + "字".
    static QString shareText(const QString &title, const QString &fullText, const QString &segmentLabel,
                             int remaining);

    /// The form the web groups rebuild from a reply: "\n" + title + "\n" + content + "\n-----第" +
    /// segment + "段\n"; parse() reads it back.
    static QString replyText(const QString &title, const QString &content, int segment);
};
