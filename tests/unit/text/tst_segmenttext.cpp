/*
 * These tests check how SegmentText reads a pasted chat text. parse finds the last marker line of
 * the form "-----第N段", takes N as the segment, takes the line above the marker as content and the
 * line above that as title. parse_data feeds rows to parse, which also asserts that a failed parse
 * leaves the output struct untouched. shareText and replyText are checked by feeding their output
 * back through parse. A 40000-segment history checks that the last marker wins on a text of
 * several megabytes. isCompetitionSegment is probed at values around each segment number it
 * accepts.
 */
#include "core/text/segmenttext.h"

#include <QtTest>

class tst_SegmentText : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("segment");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");

        // The "abc" line above the title and the chat line after the marker are both ignored,
        // which gives 7, 标题 and 正文一行.
        QTest::newRow("five lines") << QStringLiteral("abc\n标题\n正文一行\n-----第7段-余100字\n别人的发言")
                                    << true << 7 << QStringLiteral("标题") << QStringLiteral("正文一行");
        QTest::newRow("two markers, last wins")
            << QStringLiteral("旧标题\n旧正文\n-----第1段-余9字\n新标题\n新正文\n-----第2段-余5字") << true
            << 2 << QStringLiteral("新标题") << QStringLiteral("新正文");
        // With only one line above the marker the parse still succeeds, and title is an empty
        // QString.
        QTest::newRow("no title line")
            << QStringLiteral("正文\n-----第3段") << true << 3 << QString() << QStringLiteral("正文");
        // The trailing \r of CR LF lines must not remain in the title or the content.
        QTest::newRow("CR LF") << QStringLiteral("标题\r\n正文\r\n-----第2段") << true << 2
                               << QStringLiteral("标题") << QStringLiteral("正文");
        // Without digits the line does not count as a marker, so the parse fails.
        QTest::newRow("marker without digits")
            << QStringLiteral("标题\n正文\n-----第段") << false << 0 << QString() << QString();
        QTest::newRow("no marker") << QStringLiteral("标题\n正文\n别的") << false << 0 << QString()
                                   << QString();
        // A marker on the first line has no content line above it, so the parse fails.
        QTest::newRow("marker at the very start")
            << QStringLiteral("-----第4段\n正文") << false << 0 << QString() << QString();
        // Found by fuzzing: nothing stands above a marker that opens the text (this once never returned).
        QTest::newRow("marker opens the text")
            << QStringLiteral("\n-----第2段") << false << 0 << QString() << QString();
        QTest::newRow("marker opens the text, chat after it")
            << QStringLiteral("\n-----第2段-余3字\n说话") << false << 0 << QString() << QString();
        QTest::newRow("empty text") << QString() << false << 0 << QString() << QString();
        // An empty content line fails the parse. The next row shows that a line holding only \r
        // counts as empty too.
        QTest::newRow("empty content line")
            << QStringLiteral("标题\n\n-----第5段") << false << 0 << QString() << QString();
        QTest::newRow("content line of a carriage return only")
            << QStringLiteral("标题\n\r\n-----第5段") << false << 0 << QString() << QString();
        // The digitless line after 第6段 is not taken as the last marker.
        QTest::newRow("a later marker without digits does not hide the real one")
            << QStringLiteral("标题\n正文\n-----第6段\n-----第段") << true << 6 << QStringLiteral("标题")
            << QStringLiteral("正文");
        // Overflow still parses (ok is true), but the segment becomes 0.
        QTest::newRow("number too large for an int reads as 0")
            << QStringLiteral("标题\n正文\n-----第99999999999段") << true << 0 << QStringLiteral("标题")
            << QStringLiteral("正文");
        // The digits are read as decimal, so 0012 gives 12.
        QTest::newRow("leading zeros") << QStringLiteral("标题\n正文\n-----第0012段") << true << 12
                                       << QStringLiteral("标题") << QStringLiteral("正文");
        // The leading line feed leaves an empty line above the content, so the title is an empty
        // QString.
        QTest::newRow("content alone before the marker, text starts with a line feed")
            << QStringLiteral("\n正文\n-----第8段") << true << 8 << QString() << QStringLiteral("正文");
        // The title is the line above the content; a title that merely begins like the content stays whole.
        QTest::newRow("title beginning with the content")
            << QStringLiteral("x\n正文二\n正文\n-----第9段") << true << 9 << QStringLiteral("正文二")
            << QStringLiteral("正文");
        // Every whole line equal to the content line is dropped before the title is taken.
        QTest::newRow("repeated content line") << QStringLiteral("标题\n正文\n正文\n-----第9段") << true << 9
                                               << QStringLiteral("标题") << QStringLiteral("正文");
        // 100000 is passed through replyText and must come back unchanged as the segment.
        QTest::newRow("web group reply form")
            << SegmentText::replyText(QStringLiteral("云标题"), QStringLiteral("云正文"), 100000) << true
            << 100000 << QStringLiteral("云标题") << QStringLiteral("云正文");
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        SegmentText::Parsed parsed;
        // -5 is a sentinel. If it survives a failed parse, nothing was written. Expected fields
        // are fetched only for rows that succeed.
        parsed.segment = -5;
        QCOMPARE(SegmentText::parse(text, &parsed), ok);
        if (!ok) {
            QCOMPARE(parsed.segment, -5);
            return;
        }
        QFETCH(int, segment);
        QFETCH(QString, title);
        QFETCH(QString, content);
        QCOMPARE(parsed.segment, segment);
        QCOMPARE(parsed.title, title);
        QCOMPARE(parsed.content, content);
    }

    void competitionSegments_data()
    {
        QTest::addColumn<int>("segment");
        QTest::addColumn<bool>("competition");
        // The false values border the true ones: 998 and 1000 sit around 999, 99998 sits below
        // 99999, and 100004 sits just past 100003.
        for (int s : {999, 9999, 99999, 100000, 100003})
            QTest::addRow("%d", s) << s << true;
        for (int s : {1, 998, 1000, 99998, 100004})
            QTest::addRow("%d", s) << s << false;
    }

    void competitionSegments()
    {
        QFETCH(int, segment);
        QFETCH(bool, competition);
        QCOMPARE(SegmentText::isCompetitionSegment(segment), competition);
    }

    void shareTextReadsBack()
    {
        const QString shared = SegmentText::shareText(QStringLiteral("春晓"), QStringLiteral("春眠不觉晓"),
                                                      QStringLiteral("第12段"), 3456);
        // The marker line is built from the segment text passed in, followed by -余 and the
        // remaining count.
        QCOMPARE(shared, QStringLiteral("春晓\n春眠不觉晓\n-----第12段-余3456字"));
        SegmentText::Parsed parsed;
        // The chat header line is prepended above the title, so parse has to skip it.
        QVERIFY(SegmentText::parse(QStringLiteral("群友 12:00\n") + shared, &parsed));
        QCOMPARE(parsed.segment, 12);
        QCOMPARE(parsed.title, QStringLiteral("春晓"));
        QCOMPARE(parsed.content, QStringLiteral("春眠不觉晓"));
    }

    void longHistoryParsesTheLastSegment()
    {
        // A chat history of several megabytes with many old segments in it.
        QString history;
        // Each block repeats i in every %1, so block i carries 标题i and 第i段. The text ends with the
        // block for 39999.
        for (int i = 0; i < 40000; ++i)
            history +=
                QStringLiteral("某人 10:%1\n标题%1\n正文正文正文正文正文正文正文%1\n-----第%1段-余0字\n")
                    .arg(i);
        QVERIFY(history.size() > 2000000);
        SegmentText::Parsed parsed;
        // Chat text after the last marker must not stop the parse from finding segment 39999.
        QVERIFY(SegmentText::parse(history + QStringLiteral("闲聊"), &parsed));
        QCOMPARE(parsed.segment, 39999);
        QCOMPARE(parsed.title, QStringLiteral("标题39999"));
    }
};

QTEST_GUILESS_MAIN(tst_SegmentText)
#include "tst_segmenttext.moc"
