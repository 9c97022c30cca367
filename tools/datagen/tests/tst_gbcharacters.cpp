// The GB 2312 hanzi list of the split-diagram window.
#include "datagen/gbcharacters.h"

#include <QSet>
#include <QTextCodec>
#include <QtTest>

class TestGbCharacters : public QObject
{
    Q_OBJECT

private slots:
    void levelsOneAndTwoInCodeOrder()
    {
        const QString hanzi = GbCharacters::hanzi();
        QCOMPARE(hanzi.size(), 6763);
        QCOMPARE(hanzi.at(0), QChar(0x554A));    // 啊, 0xB0A1, first of level 1
        // Index 3754 because level 1 holds 3755 characters (0..3754), so level 2 starts at 3755.
        QCOMPARE(hanzi.at(3754), QChar(0x5EA7)); // 座, 0xD7F9, last of level 1
        QCOMPARE(hanzi.at(3755), QChar(0x4E8D)); // 亍, 0xD8A1, first of level 2
        QCOMPARE(hanzi.back(), QChar(0x9F44));   // 齄, 0xF7FE, last of level 2

        QTextCodec *codec = QTextCodec::codecForName("GB2312");
        QVERIFY(codec);
        // Each character must encode to exactly two bytes, or the doubled size check fails.
        const QByteArray bytes = codec->fromUnicode(hanzi);
        QCOMPARE(bytes.size(), 2 * 6763);
        QSet<QChar> seen;
        for (int i = 0; i < hanzi.size(); ++i) {
            // The two bytes are combined big-endian: 0xB0 0xA1 gives 0xB0A1. Staying in B0A1–F7FE
            // and rising strictly proves code order, and the set below proves there are no
            // duplicates.
            const uint code = uint(uchar(bytes.at(2 * i))) << 8 | uchar(bytes.at(2 * i + 1));
            QVERIFY2(code >= 0xB0A1 && code <= 0xF7FE, qPrintable(QString(hanzi.at(i))));
            if (i > 0) {
                const uint previous = uint(uchar(bytes.at(2 * i - 2))) << 8 | uchar(bytes.at(2 * i - 1));
                QVERIFY(code > previous);
            }
            seen.insert(hanzi.at(i));
        }
        QCOMPARE(seen.size(), 6763);
        QVERIFY(!hanzi.contains(QLatin1Char('\n')));
    }

    void containsTheCommonListsAndNotTheTraditional()
    {
        const QString hanzi = GbCharacters::hanzi();
        // Spot checks: the most frequent simplified characters must be present.
        for (const QChar c :
             QStringLiteral("的一是了不在有个人这上中大为来我到出要以时和地们得可下对生也子就过能他会多发说"))
            QVERIFY2(hanzi.contains(c), qPrintable(QString(c)));
        // Their traditional forms must be absent.
        for (const QChar c : QStringLiteral("們個這為來時"))
            QVERIFY2(!hanzi.contains(c), qPrintable(QString(c)));
    }
};

QTEST_GUILESS_MAIN(TestGbCharacters)
#include "tst_gbcharacters.moc"
