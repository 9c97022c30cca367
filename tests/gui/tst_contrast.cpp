// Colours fitted to the surfaces they are drawn on, and rich text recoloured for a title bar.
#include "gui/shell/contrast.h"
#include "gui/shell/markupcolours.h"

#include <QTest>

class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    void readableVersion_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QStringList>("backgrounds");
        QTest::addColumn<bool>("unchanged");
        QTest::addColumn<bool>("lighter");
        // The unchanged column means the colour already reaches Contrast::kReadable on every
        // background. The lighter column says whether the result moves toward white rather than
        // black.
        QTest::newRow("already reads") << "#1565C0" << QStringList{"#FFFFFF"} << true << false;
        QTest::newRow("red on white darkens") << "#FF0000" << QStringList{"#FFFFFF"} << false << false;
        QTest::newRow("blue on a dark bar lightens")
            << "#1565C0" << QStringList{"#4D4D4D", "#292929"} << false << true;
        QTest::newRow("mid-tone gradient") << "#6CB6FF" << QStringList{"#667481", "#566373"} << false << true;
        QTest::newRow("light gradient") << "#FF0000" << QStringList{"#C0D3EB", "#BCCFE7"} << false << false;
        // With no backgrounds there is nothing to read against, so the colour comes back as it was
        // and the reported move is 0.
        QTest::newRow("nothing behind") << "#FF0000" << QStringList{} << true << false;
    }
    void readableVersion()
    {
        QFETCH(QString, colour);
        QFETCH(QStringList, backgrounds);
        QFETCH(bool, unchanged);
        QFETCH(bool, lighter);
        QList<QColor> behind;
        for (const QString &name : backgrounds)
            behind << QColor(name);
        // moved starts at -1, so a call that never writes the out-parameter fails both the 0.0
        // comparison and the range check.
        double moved = -1;
        const QColor result = Contrast::readableVersion(QColor(colour), behind, &moved);
        if (unchanged) {
            QCOMPARE(result, QColor(colour));
            QCOMPARE(moved, 0.0);
            return;
        }
        // The out-parameter is the share mixed toward white or black: above 0 when the colour
        // changed, and at most 1, which is pure white or pure black.
        QVERIFY(moved > 0 && moved <= 1);
        for (const QColor &background : behind)
            QVERIFY2(Contrast::ratio(result, background) >= Contrast::kReadable, qPrintable(result.name()));
        QCOMPARE(Contrast::luminance(result) > Contrast::luminance(QColor(colour)), lighter);
        // Only as far as needed: one step less does not read on every background.
        const QColor lessMoved =
            Contrast::mix(QColor(colour), lighter ? QColor(Qt::white) : QColor(Qt::black), moved - 0.01);
        // The lessMoved colour only has to fall short of kReadable + 0.1 on some background. A
        // result that overshoots the needed amount by a little still passes, while a much larger
        // move fails.
        bool allRead = true;
        for (const QColor &background : behind)
            allRead = allRead && Contrast::ratio(lessMoved, background) >= Contrast::kReadable + 0.1;
        QVERIFY(!allRead);
    }

    void withColours_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // Links gain an inline style in the link colour, written as its lower-case name. Red font
        // colours, in any quoting or letter case, become the alert colour.
        QTest::newRow("link") << "<a href='u'>看</a>"
                              << "<a href='u' style='color:#aabbcc'>看</a>";
        // An upper-case opening tag is rewritten as "<a", but its attributes and the closing tag
        // keep their case. A bare <a> tag still gets the style.
        QTest::newRow("upper-case link and plain a tag") << "<A HREF=\"u\">x</A><a>y</a>"
                                                         << "<a HREF=\"u\" style='color:#aabbcc'>x</A>"
                                                            "<a style='color:#aabbcc'>y</a>";
        // The stray semicolon after the quoted colour is kept as it is; only the colour value is
        // replaced.
        QTest::newRow("notice red") << "墨竹[<font color='red';>失败</font>]"
                                    << "墨竹[<font color='#112233';>失败</font>]";
        QTest::newRow("red without quotes and in double quotes")
            << "<font color=red>a</font><font COLOR=\"Red\">b</font>"
            << "<font color='#112233'>a</font><font color='#112233'>b</font>";
        // Tags that merely begin with "a" are left untouched, and so are colours other than red,
        // such as darkred.
        QTest::newRow("other tags and colours stay")
            << "<abbr>x</abbr><b>y</b><font color='darkred'>z</font>"
            << "<abbr>x</abbr><b>y</b><font color='darkred'>z</font>";
        QTest::newRow("plain text") << "墨竹跟打器"
                                    << "墨竹跟打器";
    }
    void withColours()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(MarkupColours::withColours(html, QColor("#AABBCC"), QColor("#112233")), expected);
    }

    // When a third colour is given, the alert colour also gets a background-color style in that
    // colour, which draws it on its own band.
    void alertOnABand()
    {
        QCOMPARE(MarkupColours::withColours("[<font color='red';>失败</font>]", QColor("#AABBCC"),
                                            QColor("#FF5050"), QColor("#202830")),
                 QStringLiteral("[<font color='#ff5050' style='background-color:#202830';>失败</font>]"));
    }

    void lookOn_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QStringList>("backgrounds");
        QTest::addColumn<bool>("banded");
        // A band is expected only when no ink of the same hue reads on the backgrounds. Red can be
        // darkened for white or lightened for near black, but on mid grey it needs a band.
        QTest::newRow("red on white") << "#FF0000" << QStringList{"#FFFFFF"} << false;
        QTest::newRow("red on near black") << "#FF0000" << QStringList{"#1F2026"} << false;
        QTest::newRow("red on mid grey") << "#FF0000" << QStringList{"#616F76"} << true;
        QTest::newRow("red on a mid-tone gradient") << "#FF0000" << QStringList{"#667481", "#566373"} << true;
        QTest::newRow("green on mid grey") << "#008000" << QStringList{"#616F76"} << true;
    }
    void lookOn()
    {
        QFETCH(QString, colour);
        QFETCH(QStringList, backgrounds);
        QFETCH(bool, banded);
        QList<QColor> behind;
        for (const QString &name : backgrounds)
            behind << QColor(name);
        const Contrast::Look look = Contrast::lookOn(QColor(colour), behind);
        QCOMPARE(look.band.isValid(), banded);
        // When there is a band, the ink is checked against the band alone, because the text is
        // drawn on it rather than on the surfaces behind it.
        const QList<QColor> under = banded ? QList<QColor>{look.band} : behind;
        for (const QColor &background : under)
            QVERIFY2(Contrast::ratio(look.ink, background) >= Contrast::kReadable,
                     qPrintable(look.ink.name()));
        // The ink keeps its hue: its strongest channel stays the strongest.
        const QColor original(colour);
        // Returns 0, 1 or 2 for red, green or blue. A tie goes to the earlier channel, so pure red
        // gives 0 and a red–green tie also gives 0.
        auto strongest = [](const QColor &c) {
            return c.red() >= c.green() && c.red() >= c.blue() ? 0 : c.green() >= c.blue() ? 1 : 2;
        };
        QCOMPARE(strongest(look.ink), strongest(original));
    }
};

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
