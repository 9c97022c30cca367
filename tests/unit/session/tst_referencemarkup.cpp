// The reference page's markup and its look-ahead underline.
#include "core/session/referencemarkup.h"

#include <QtTest>

namespace
{

// Any two distinct characters that the test texts do not contain serve as the blank and less-than
// placeholders.
const QChar kBlank(0x2500);
const QChar kLess(0x2501);
// kOpen wraps the whole typed part in the typed colour, kWrong wraps each wrong character, and
// kClose ends either span.
const QString kOpen = QStringLiteral("<span style='background-color:#ccc;float;'>");
const QString kWrong = QStringLiteral("<span style='background-color:#FF3030;'>");
const QString kClose = QStringLiteral("</span>");

} // namespace

class TestReferenceMarkup : public QObject
{
    Q_OBJECT
private slots:
    void build_data();
    void build();
    void untypedRestGoesThroughPhraseColouring();
    void lookAhead_data();
    void lookAhead();
};

void TestReferenceMarkup::build_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("hideErrors");
    QTest::addColumn<QString>("expected");

    // "ac" typed as "ab": "a" matches and the reference "c" is wrapped as wrong; its span closes,
    // then the typed span closes.
    QTest::newRow("one right one wrong")
        << "ac"
        << "ab" << false << QString(kOpen + "a" + kWrong + "c" + kClose + kClose);
    // The untyped rest follows the typed span unwrapped.
    QTest::newRow("untyped rest after the span") << "abc"
                                                 << "a" << false << QString(kOpen + "a" + kClose + "bc");
    // With nothing typed, an empty typed span still comes first.
    QTest::newRow("nothing typed") << "ab"
                                   << "" << false << QString(kOpen + kClose + "ab");
    // The wrong span shows the reference character "b", not the typed "x". A blank becomes &nbsp;
    // and the untyped "<" becomes &lt;.
    QTest::newRow("blanks and less-than signs")
        << "a b<c"
        << "a x" << false << QString(kOpen + "a&nbsp;" + kWrong + "b" + kClose + kClose + "&lt;c");
    // Each wrong span closes right after its one character, so the matching "b" after it sits in
    // the typed span again.
    QTest::newRow("typed less-than against a blank")
        << "a b"
        << "a<b" << false << QString(kOpen + "a" + kWrong + "&nbsp;" + kClose + "b" + kClose);
    // Only "<" is escaped; ">" stays as it is, so the reference cannot open a tag.
    QTest::newRow("reference that looks like markup") << "<b>x"
                                                      << "" << false << QString(kOpen + kClose + "&lt;b>x");
    // With hideErrors set, the mismatch between "c" and "b" gets no wrong span.
    QTest::newRow("blind mode hides errors") << "ac"
                                             << "ab" << true << QString(kOpen + "ac" + kClose);
    // Characters typed beyond the end of the reference are ignored.
    QTest::newRow("typed past the reference") << "ab"
                                              << "abc" << false << QString(kOpen + "ab" + kClose);
    QTest::newRow("Chinese") << "春眠不觉晓"
                             << "春眠不知" << false
                             << QString(kOpen + "春眠不" + kWrong + "觉" + kClose + kClose + "晓");
}

void TestReferenceMarkup::build()
{
    QFETCH(QString, reference);
    QFETCH(QString, typed);
    QFETCH(bool, hideErrors);
    QFETCH(QString, expected);
    ReferenceMarkup::Input in;
    in.reference = reference;
    in.typed = typed;
    in.blankPlaceholder = kBlank;
    in.lessThanPlaceholder = kLess;
    in.typedColour = QStringLiteral("#ccc");
    in.wrongColour = QStringLiteral("#FF3030");
    in.hideErrors = hideErrors;
    QCOMPARE(ReferenceMarkup::build(in), expected);
}

// The hook gets the untyped rest with the blank placeholder still in it, and the builder turns the
// placeholder into &nbsp; only in the hook's output.
void TestReferenceMarkup::untypedRestGoesThroughPhraseColouring()
{
    ReferenceMarkup::Input in;
    in.reference = QStringLiteral("ab c");
    in.typed = QStringLiteral("a");
    in.blankPlaceholder = kBlank;
    in.lessThanPlaceholder = kLess;
    in.typedColour = QStringLiteral("#ccc");
    in.wrongColour = QStringLiteral("#FF3030");
    QString seen;
    in.colourUntyped = [&seen](const QString &rest) -> QString {
        seen = rest;
        return QStringLiteral("<font color='blue'>") + rest + QStringLiteral("</font>");
    };
    // The phrase colouring sees the placeholder, so its markup can never split a blank.
    QCOMPARE(ReferenceMarkup::build(in), kOpen + "a" + kClose + "<font color='blue'>b&nbsp;c</font>");
    QCOMPARE(seen, QString(QStringLiteral("b") + kBlank + QStringLiteral("c")));
}

// The range is the part of the reference that lies past one page; (0, 0) means that nothing is
// underlined.
void TestReferenceMarkup::lookAhead_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("referenceLength");
    QTest::addColumn<int>("totalLength");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Here the range runs from pageSize to referenceLength, giving 500 to 510, whenever the
    // reference is longer than a page. The other rows, where it is not, give (0, 0).
    QTest::newRow("600 characters, first page") << 500 << 510 << 600 << 500 << 510;
    QTest::newRow("text of exactly one page") << 500 << 500 << 500 << 0 << 0;
    QTest::newRow("last page shorter than a page") << 500 << 110 << 600 << 0 << 0;
    QTest::newRow("one character past the page") << 500 << 501 << 501 << 500 << 501;
}

void TestReferenceMarkup::lookAhead()
{
    QFETCH(int, pageSize);
    QFETCH(int, referenceLength);
    QFETCH(int, totalLength);
    QFETCH(int, from);
    QFETCH(int, to);
    const QPair<int, int> range = ReferenceMarkup::lookAheadRange(pageSize, referenceLength, totalLength);
    QCOMPARE(range.first, from);
    QCOMPARE(range.second, to);
}

QTEST_GUILESS_MAIN(TestReferenceMarkup)
#include "tst_referencemarkup.moc"
