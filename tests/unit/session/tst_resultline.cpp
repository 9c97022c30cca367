// The result line: fields, suffix, short-line cuts, 校检 and 哈希, and the check of a pasted line.
#include "core/app/settings.h"
#include "core/session/resultline.h"

#include <QtTest>

namespace
{

// A full set of field strings. body() joins them behind their labels, in the order that kBody
// shows.
ResultLine::Fields sampleFields()
{
    ResultLine::Fields f;
    f.segmentLabel = QStringLiteral("第7段");
    f.speed = QStringLiteral("150.00");
    f.keystrokes = QStringLiteral("5.00");
    f.codeLength = QStringLiteral("2.00");
    f.characters = QStringLiteral("300");
    f.time = QStringLiteral("02:00.000");
    f.huigai = QStringLiteral("1");
    f.tuige = QStringLiteral("3");
    f.huiche = QStringLiteral("2");
    f.keys = QStringLiteral("600");
    f.selections = QStringLiteral("5");
    f.accuracy = QStringLiteral("100.00%");
    f.hand = QStringLiteral("100.00%");
    f.retypes = QStringLiteral("1");
    f.words = QStringLiteral("0.00%");
    f.peaks = QStringLiteral("245.31/9.87/2.1");
    return f;
}

// The expected body for sampleFields under default Settings, where every field is on: single
// spaces, with no trailing space.
const QString kBody =
    QStringLiteral("第7段 速度150.00 击键5.00 码长2.00 字数300 时间02:00.000 回改1 退格3 回车2 "
                   "键数600 选重5 键准100.00% 键法100.00% 重打1 打词0.00% 峰值245.31/9.87/2.1");

// Segment, final speed, keystrokes and code length are the suffix inputs; the HMAC message in
// longLineExactly joins these four with "-".
ResultLine::SuffixInput sampleSuffix()
{
    ResultLine::SuffixInput in;
    in.segment = 7;
    in.finalSpeed = QStringLiteral("150.00");
    in.keystrokes = QStringLiteral("5.00");
    in.codeLength = QStringLiteral("2.00");
    return in;
}

} // namespace

class TestResultLine : public QObject
{
    Q_OBJECT
private slots:
    void bodyWithEveryField();
    void switchedOffFields_data();
    void switchedOffFields();
    void longLineExactly();
    void hmacKeyIsASetting();
    void shortLineCuts_data();
    void shortLineCuts();
    void shortLineAt230Characters();
    void modeSuffix_data();
    void modeSuffix();
    void check_data();
    void check();
};

void TestResultLine::bodyWithEveryField()
{
    QCOMPARE(ResultLine::body(sampleFields(), Settings()), kBody);
}

void TestResultLine::switchedOffFields_data()
{
    QTest::addColumn<QString>("switchedOff");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<QString>("expected");
    // Switching Sudu off removes 峰值 as well, even though Peakvalue is still on.
    QTest::newRow("no speed, so no peaks") << "Sudu" << false
                                           << "第7段 击键5.00 码长2.00 字数300 时间02:00.000 回改1 退格3 "
                                              "回车2 键数600 选重5 键准100.00% 键法100.00% "
                                              "重打1 打词0.00%";
    QTest::newRow("no peaks")
        << "Peakvalue" << false
        << "第7段 速度150.00 击键5.00 码长2.00 字数300 时间02:00.000 回改1 退格3 回车2 键数600 "
           "选重5 键准100.00% 键法100.00% 重打1 打词0.00%";
    // In fallback counting 选重 and 键法 go away, while 峰值 and every other field stay.
    QTest::newRow("fallback counting drops 选重 and 键法")
        << "" << true
        << "第7段 速度150.00 击键5.00 码长2.00 字数300 时间02:00.000 回改1 退格3 回车2 键数600 键准100.00% "
           "重打1 "
           "打词0.00% 峰值245.31/9.87/2.1";
    QTest::newRow("no time, no retypes")
        << "Shijian,Chongda" << false
        << "第7段 速度150.00 击键5.00 码长2.00 字数300 回改1 退格3 回车2 键数600 "
           "选重5 键准100.00% 键法100.00% 打词0.00% 峰值245.31/9.87/2.1";
}

// Only these four switches are set from the list; every other setting keeps its default.
void TestResultLine::switchedOffFields()
{
    QFETCH(QString, switchedOff);
    QFETCH(bool, fallback);
    Settings s;
    // SkipEmptyParts makes the empty string of the fallback row name no switch at all.
    const QStringList off = switchedOff.split(QLatin1Char(','), Qt::SkipEmptyParts);
    s.Sudu = !off.contains(QStringLiteral("Sudu"));
    s.Peakvalue = !off.contains(QStringLiteral("Peakvalue"));
    s.Shijian = !off.contains(QStringLiteral("Shijian"));
    s.Chongda = !off.contains(QStringLiteral("Chongda"));
    ResultLine::Fields f = sampleFields();
    f.fallback = fallback;
    QTEST(ResultLine::body(f, s), "expected");
}

// Under default Settings there are no name fields and no mode suffix, so the long and short lines
// come out the same.
void TestResultLine::longLineExactly()
{
    // MD5 of the UTF-8 body starts with 5b0a7; HMAC-SHA1("2021042716", "7-150.00-5.00-2.00") ends with
    // b29528ff.
    const ResultLine::Lines lines = ResultLine::appendSuffix(kBody, kBody, sampleSuffix(), Settings());
    const QString expected = kBody + QStringLiteral(" 校检:5b0a7 哈希b29528ff 墨竹跟打器v1.68");
    // The 校检 field is the five-character check code of the body alone.
    QCOMPARE(ResultLine::checkCode(kBody), QStringLiteral("5b0a7"));
    QCOMPARE(lines.longLine, expected);
    QCOMPARE(lines.shortLine, expected);
}

void TestResultLine::hmacKeyIsASetting()
{
    Settings s;
    s.ResultHmacKey = QStringLiteral("custom");
    // section(' ', -2, -2) takes the next-to-last space-separated word, which is the 哈希 field,
    // because the version word comes last.
    QCOMPARE(
        ResultLine::appendSuffix(kBody, kBody, sampleSuffix(), s).longLine.section(QLatin1Char(' '), -2, -2),
        QStringLiteral("哈希30d4e199"));
    // A settings file from before the key existed reads it empty: the built-in key serves.
    QCOMPARE(ResultLine::hashCode(QString(), 7, QStringLiteral("150.00"), QStringLiteral("5.00"),
                                  QStringLiteral("2.00")),
             QStringLiteral("b29528ff"));
}

// Limits: input method 10 characters, keyboard 10, signature 15. One character more cuts the name
// to the limit plus "...", so "0123456789A" becomes "0123456789...".
void TestResultLine::shortLineCuts_data()
{
    QTest::addColumn<QString>("inputMethod");
    QTest::addColumn<QString>("keyboard");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("shortPart");

    QTest::newRow("names within the limits")
        << "0123456789"
        << "abcdefghij"
        << "一二三四五六七八九十一二三四五"
        << " 输入法:0123456789 键盘:abcdefghij 个签:一二三四五六七八九十一二三四五";
    QTest::newRow("names one past the limits")
        << "0123456789A"
        << "abcdefghijK"
        << "一二三四五六七八九十一二三四五六"
        << " 输入法:0123456789... 键盘:abcdefghij... 个签:一二三四五六七八九十一二三四五...";
}

void TestResultLine::shortLineCuts()
{
    QFETCH(QString, inputMethod);
    QFETCH(QString, keyboard);
    QFETCH(QString, signature);
    QFETCH(QString, shortPart);
    Settings s;
    s.ShuRuFa2 = s.Openjp = s.QianMing2 = true;
    s.ShuRuFa = inputMethod;
    s.Jpname = keyboard;
    s.QianMing = signature;
    const ResultLine::Lines lines = ResultLine::appendSuffix(kBody, kBody, sampleSuffix(), s);
    // The tail is the same as with no names at all, so the names feed neither 校检 nor 哈希.
    const QString tail = QStringLiteral(" 校检:5b0a7 哈希b29528ff 墨竹跟打器v1.68");
    QCOMPARE(lines.shortLine, kBody + shortPart + tail);
    QCOMPARE(lines.longLine, kBody + QStringLiteral(" 输入法:") + inputMethod + QStringLiteral(" 键盘:") +
                                 keyboard + QStringLiteral(" 个签:") + signature + tail);
}

// The body is far longer than 230 characters. The short line keeps only its first 230 characters
// plus the mode suffix, with no 校检, 哈希 or version, while the long line keeps all of them.
void TestResultLine::shortLineAt230Characters()
{
    const QString longBody = kBody + QStringLiteral(" 错字40 错情[") + QString(100, QChar(0x5B57)) +
                             QStringLiteral("√ ") + QString(100, QChar(0x5B50)) +
                             QStringLiteral("×][错一罚五]");
    Settings s;
    s.Pattern = 2;
    const ResultLine::Lines lines = ResultLine::appendSuffix(longBody, longBody, sampleSuffix(), s);
    QCOMPARE(lines.shortLine, longBody.left(230) + QStringLiteral(" 盲打模式"));
    QVERIFY(lines.longLine.endsWith(QStringLiteral("墨竹跟打器v1.68 盲打模式")));
}

// Pattern 0 adds nothing; patterns 1, 2 and 3 add their mode name after the version word.
void TestResultLine::modeSuffix_data()
{
    QTest::addColumn<int>("pattern");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("type-along") << 0 << "";
    QTest::newRow("free") << 1 << " 自由模式";
    QTest::newRow("blind") << 2 << " 盲打模式";
    QTest::newRow("listen") << 3 << " 听打模式";
}

void TestResultLine::modeSuffix()
{
    QFETCH(int, pattern);
    QFETCH(QString, suffix);
    Settings s;
    s.Pattern = pattern;
    s.Xuanchong = false;
    const ResultLine::Lines lines = ResultLine::appendSuffix(kBody, kBody, sampleSuffix(), s);
    QCOMPARE(lines.longLine, kBody + QStringLiteral(" 校检:5b0a7 哈希b29528ff 墨竹跟打器v1.68") + suffix);
}

// body holds a full 错情, shortBody the same 错情 cut to ten characters per side; plain uses default
// Settings with no name fields.
void TestResultLine::check_data()
{
    Settings s;
    s.ShuRuFa2 = s.Openjp = s.QianMing2 = true;
    s.ShuRuFa = QStringLiteral("五笔型输入法极点版本二零二六");
    s.Jpname = QStringLiteral("红轴");
    s.QianMing = QStringLiteral("天道酬勤");
    const QString body =
        kBody + QStringLiteral(" 错字12 错情[一二三四五六七八九十十一√ 壹贰叁肆伍陆柒捌玖拾拾壹×][错一罚五]");
    const QString shortBody =
        kBody + QStringLiteral(" 错字12 错情[一二三四五六七八九十...√ 壹贰叁肆伍陆柒捌玖拾...×][错一罚五]");
    const ResultLine::Lines lines = ResultLine::appendSuffix(body, shortBody, sampleSuffix(), s);
    const ResultLine::Lines plain = ResultLine::appendSuffix(kBody, kBody, sampleSuffix(), Settings());

    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("message");
    const int genuine = int(ResultLine::Verdict::Genuine);
    const int forged = int(ResultLine::Verdict::Forged);
    QTest::newRow("unchanged long line") << lines.longLine << genuine << "成绩为真！";
    QTest::newRow("unchanged plain line") << plain.longLine << genuine << "成绩为真！";
    // Surrounding white space is trimmed before the check.
    QTest::newRow("surrounding white space") << "\n  " + plain.longLine + " \n" << genuine << "成绩为真！";
    // Replacing the first three characters turns "第7段" into "第8段", and the body no longer matches
    // its 校检.
    QTest::newRow("segment label changed")
        << QString(lines.longLine).replace(0, 3, QStringLiteral("第8段")) << forged << "成绩为假！";
    QTest::newRow("speed changed")
        << QString(lines.longLine).replace(QStringLiteral("速度150.00"), QStringLiteral("速度190.00"))
        << forged << "成绩为假！";
    QTest::newRow("错情 changed")
        << QString(lines.longLine).replace(QStringLiteral("壹贰"), QStringLiteral("一二")) << forged
        << "成绩为假！";
    // The name fields are outside the checked body, so changing them leaves the line genuine.
    QTest::newRow("input method changed")
        << QString(lines.longLine).replace(QStringLiteral("极点"), QStringLiteral("小鹤")) << genuine
        << "成绩为真！";
    QTest::newRow("keyboard and signature changed")
        << QString(lines.longLine)
               .replace(QStringLiteral("红轴"), QStringLiteral("青轴"))
               .replace(QStringLiteral("天道"), QStringLiteral("人道"))
        << genuine << "成绩为真！";
    // The short line carries the 校检 of the full body but a cut 错情, so it fails the check.
    QTest::newRow("short line with a cut 错情") << lines.shortLine << forged << "成绩为假！";
    // The same names with the plain body: the 14-character input method is cut, the body is whole,
    // and the check passes.
    const ResultLine::Lines cutName = ResultLine::appendSuffix(kBody, kBody, sampleSuffix(), s);
    QVERIFY(cutName.shortLine.contains(QStringLiteral("输入法:五笔型输入法极点版本...")));
    QTest::newRow("short line with a cut input method") << cutName.shortLine << genuine << "成绩为真！";
    // A line without the 校检 field is judged Forged; only the line without this program's name, on
    // the next row, is Foreign.
    QTest::newRow("no check field")
        << QString(plain.longLine).replace(QStringLiteral("校检:"), QStringLiteral("校验:")) << forged
        << "成绩为假！";
    QTest::newRow("not our line") << "第7段 速度150.00 某某跟打器" << int(ResultLine::Verdict::Foreign)
                                  << "只能识别墨竹跟打器成绩！";
}

void TestResultLine::check()
{
    QFETCH(QString, text);
    QFETCH(int, verdict);
    const ResultLine::Verdict v = ResultLine::check(text);
    // The verdict is compared as an int because the data column is an int; verdictText gives the
    // message shown for it.
    QCOMPARE(int(v), verdict);
    QTEST(ResultLine::verdictText(v), "message");
}

QTEST_GUILESS_MAIN(TestResultLine)
#include "tst_resultline.moc"
