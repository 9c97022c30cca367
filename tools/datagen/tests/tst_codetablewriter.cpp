// The code table: shortest code of each word first, other lines in place, symbol codes left out.
#include "datagen/codetablewriter.h"
#include "writtentable.h"

#include <QtTest>

class TestCodeTableWriter : public QObject
{
    Q_OBJECT

private:
    static QVector<DictEntry> entries(std::initializer_list<std::pair<const char *, const char *>> list)
    {
        QVector<DictEntry> result;
        for (const auto &item : list)
            result.append({QString::fromUtf8(item.first), QString::fromUtf8(item.second), 0});
        return result;
    }

    static QString written(const QVector<DictEntry> &entries)
    {
        return writtenTable<CodeTableWriter>(entries);
    }

private slots:
    void writesFixture()
    {
        // 人 has wwww, w, ww in that order: its three places get w, ww, wwww; the rest stays put and the
        // symbol code zzbd of the comma is left out.
        QCOMPARE(written(fixtureEntries()), QStringLiteral("工\ta\n了\tb\n式\taa\n工工\taa\n人\tw\n"
                                                           "甲\taaa\n乙\taaa\n丙\taaa\n人\tww\n"
                                                           "人\twwww\n工\taaaa\n无权\txy\n"));
    }

    void equalLengthsKeepDictionaryOrder()
    {
        QCOMPARE(written(entries({{"的", "rqyy"}, {"白", "rrrr"}, {"的", "rqyz"}, {"的", "rq"}})),
                 QStringLiteral("的\trq\n白\trrrr\n的\trqyy\n的\trqyz\n"));
    }

    void accepts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("character") << QStringLiteral("工") << QStringLiteral("aaaa") << true;
        QTest::newRow("phrase with a Latin letter")
            << QStringLiteral("T恤") << QStringLiteral("ttnt") << true;
        QTest::newRow("symbol code") << QStringLiteral("，") << QStringLiteral("zzbd") << false;
        QTest::newRow("word with a blank") << QStringLiteral("a b") << QStringLiteral("ab") << false;
        QTest::newRow("word with an ideographic space")
            << QStringLiteral("甲\u3000乙") << QStringLiteral("ab") << false;
    }

    void accepts()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(bool, accepted);
        QCOMPARE(CodeTableWriter::accepts({text, code, 0}), accepted);
    }
};

QTEST_GUILESS_MAIN(TestCodeTableWriter)
#include "tst_codetablewriter.moc"
