// JSON written directly must read back as, and be byte for byte, what Qt's own writer makes.
#include "jsontext.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class tst_JsonText : public QObject
{
    Q_OBJECT

private slots:
    void writesAsQtWrites_data();
    void writesAsQtWrites();
};

// The rows target the places where a hand-written writer and Qt's can differ. These are escapes
// for quote, backslash and control characters, NUL, text beyond ASCII, and UTF-16 surrogates that
// are whole, cut off at the end, alone or doubled.
void tst_JsonText::writesAsQtWrites_data()
{
    QTest::addColumn<QString>("value");
    // This is a four-byte UTF-8 character, held in a QString as two UTF-16 units. left(1) gives
    // its lone first half and right(1) its lone second half.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("plain") << QStringLiteral("12.34");
    QTest::newRow("empty") << QString();
    QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c/d");
    QTest::newRow("short escapes") << QStringLiteral("\b\f\n\r\t");
    QTest::newRow("other control characters") << QString::fromLatin1("\x01\x1f\x7f", 3);
    QTest::newRow("nul") << QString(QChar(0));
    QTest::newRow("Chinese") << QStringLiteral("五笔86版");
    QTest::newRow("a pair") << QStringLiteral("x") + emoji;
    QTest::newRow("half a pair cut at the end") << QStringLiteral("x") + emoji.left(1);
    QTest::newRow("second half alone") << emoji.right(1) + QStringLiteral("y");
    QTest::newRow("two first halves") << emoji.left(1) + emoji;
}

void tst_JsonText::writesAsQtWrites()
{
    QFETCH(QString, value);
    // The keys of an upload's metrics, given out of order, with the value under test among them.
    const QVector<std::pair<QString, QString>> members{{QStringLiteral("wrongNum"), QStringLiteral("1")},
                                                       {QStringLiteral("daCi"), value},
                                                       {QStringLiteral("backspace"), QStringLiteral("0")},
                                                       {QStringLiteral("keyMethod"), value},
                                                       {QStringLiteral("huiGai"), QString()}};
    // QJsonObject keeps its keys sorted, so the expected text lists backspace, daCi, huiGai,
    // keyMethod, wrongNum whatever the insertion order. JsonText::object must write the members in
    // the same order to match byte for byte.
    QJsonObject object;
    for (const auto &m : members)
        object.insert(m.first, m.second);
    const QString expected = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    QCOMPARE(JsonText::object(members), expected);
}

QTEST_GUILESS_MAIN(tst_JsonText)
#include "tst_jsontext.moc"
