// Account names: which names count as the same one and which characters a new name may not hold.
#include "accountname.h"

#include <QtTest>

// Each slot reads the rows of its `_data` twin, and each row's name says which look-alike or
// character is under test, so a failure report points at the exact case.
class tst_AccountName : public QObject
{
    Q_OBJECT

private slots:
    void lookAlikesShareAKey_data();
    void lookAlikesShareAKey();
    void hiddenCharactersAreFound_data();
    void hiddenCharactersAreFound();
    void registrationProblems_data();
    void registrationProblems();
};

// Each row gives two names and whether their keys must be equal. The true rows cover letter case,
// full-width forms, Cyrillic and Greek letters, a dotless i, a ligature and composed against
// decomposed accents. The false rows show what keying must keep apart: a different letter, a
// different Chinese character, a dropped accent, or a Cyrillic word against Latin letters of
// similar shape.
void tst_AccountName::lookAlikesShareAKey_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("letter case") << QStringLiteral("Alice") << QStringLiteral("aLICE") << true;
    QTest::newRow("full width") << QStringLiteral("alice") << QStringLiteral("ＡＬＩＣＥ") << true;
    QTest::newRow("full-width digits") << QStringLiteral("typist42") << QStringLiteral("typist４２") << true;
    QTest::newRow("cyrillic a") << QStringLiteral("alice") << QStringLiteral("\u0430lice") << true;
    QTest::newRow("cyrillic capitals")
        << QStringLiteral("HOPE") << QStringLiteral("\u041D\u041E\u0420\u0415") << true;
    QTest::newRow("greek capitals") << QStringLiteral("KATE") << QStringLiteral("\u039A\u0391\u03A4\u0395")
                                    << true;
    QTest::newRow("greek omicron") << QStringLiteral("bob") << QStringLiteral("b\u03BFb") << true;
    QTest::newRow("dotless i") << QStringLiteral("mike") << QStringLiteral("m\u0131ke") << true;
    QTest::newRow("ligature") << QStringLiteral("office") << QStringLiteral("o\uFB03ce") << true;
    // Precomposed é and an e followed by a combining acute mark key alike. The "accent kept" row
    // below shows that the accent itself is not dropped, so keying joins two spellings of one
    // letter, not a letter with and without its mark.
    QTest::newRow("composed and decomposed")
        << QStringLiteral("jos\u00E9") << QStringLiteral("jose\u0301") << true;
    QTest::newRow("full-width chinese stays") << QStringLiteral("墨竹") << QStringLiteral("墨竹") << true;
    QTest::newRow("other letters") << QStringLiteral("alice") << QStringLiteral("alicf") << false;
    QTest::newRow("other chinese") << QStringLiteral("墨竹") << QStringLiteral("墨菊") << false;
    // The Latin e with diaeresis and the Cyrillic yo share a key. The next row shows that the
    // Cyrillic yo does not fall to a plain e, so the diaeresis survives keying.
    QTest::newRow("cyrillic yo") << QStringLiteral("no\u00EBl") << QStringLiteral("no\u0451l") << true;
    QTest::newRow("cyrillic yo is no plain e")
        << QStringLiteral("noel") << QStringLiteral("no\u0451l") << false;
    QTest::newRow("accent kept") << QStringLiteral("jose") << QStringLiteral("jos\u00E9") << false;
    // A whole Cyrillic word does not key to the Latin letters it resembles, so keying is not a
    // blanket transliteration of every similar shape.
    QTest::newRow("cyrillic word not latin") << QStringLiteral("привет") << QStringLiteral("npnbet") << false;
}

void tst_AccountName::lookAlikesShareAKey()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    // Only the equality of two keys is tested, never a key's literal text, so the key's form may
    // change as long as look-alikes still meet and other names stay apart.
    QCOMPARE(AccountName::key(a) == AccountName::key(b), same);
    // The key is stable: keying a key changes nothing, so stored keys compare with new ones.
    QCOMPARE(AccountName::key(AccountName::key(b)), AccountName::key(b));
}

// The control column is true only for NUL, escape and delete. Zero-width characters, direction
// marks and overrides, the byte order mark, the soft hyphen and the tag character count as hidden
// but not as control. In every row where control is true, hidden is true as well.
void tst_AccountName::hiddenCharactersAreFound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("control");
    QTest::newRow("plain") << QStringLiteral("alice") << false << false;
    QTest::newRow("chinese") << QStringLiteral("墨竹跟打") << false << false;
    // The NUL is put between two literals with QChar(0), so it sits inside the name rather than
    // ending it.
    QTest::newRow("nul") << QStringLiteral("al") + QChar(0) + QStringLiteral("ice") << true << true;
    QTest::newRow("escape") << QStringLiteral("al\x1Bice") << true << true;
    QTest::newRow("delete") << QStringLiteral("al\x7Fice") << true << true;
    QTest::newRow("zero-width space") << QStringLiteral("al\u200Bice") << true << false;
    QTest::newRow("zero-width joiner") << QStringLiteral("al\u200Dice") << true << false;
    QTest::newRow("word joiner") << QStringLiteral("al\u2060ice") << true << false;
    QTest::newRow("byte order mark") << QStringLiteral("\uFEFFalice") << true << false;
    QTest::newRow("right-to-left override") << QStringLiteral("\u202Eecila") << true << false;
    QTest::newRow("left-to-right mark") << QStringLiteral("alice\u200E") << true << false;
    QTest::newRow("isolate") << QStringLiteral("al\u2067ice\u2069") << true << false;
    QTest::newRow("arabic letter mark") << QStringLiteral("al\u061Cice") << true << false;
    QTest::newRow("soft hyphen") << QStringLiteral("al\u00ADice") << true << false;
    // The tag character lies outside the Basic Multilingual Plane. It is built from UTF-32 and
    // sits in the QString as a surrogate pair.
    QTest::newRow("tag character") << QStringLiteral("alice") + QString::fromUcs4(U"\U000E0041") << true
                                   << false;
}

void tst_AccountName::hiddenCharactersAreFound()
{
    QFETCH(QString, name);
    QFETCH(bool, hidden);
    QFETCH(bool, control);
    QCOMPARE(AccountName::hasHiddenCharacters(name), hidden);
    QCOMPARE(AccountName::hasControlCharacters(name), control);
}

// An empty problem means the name may be registered. Otherwise the reply is one of two fixed
// messages: `hidden` for invisible or control characters, and `shape` for length, spaces or
// symbols.
void tst_AccountName::registrationProblems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    const QString hidden = QStringLiteral("用户名不能含控制字符、零宽字符、文字方向控制符或软连字符！");
    const QString shape = QStringLiteral("用户名需为2到20个字符，不能含空格或特殊符号！");
    QTest::newRow("fine") << QStringLiteral("墨竹") << QString();
    // Twenty characters pass and twenty-one fail, so 20 is an inclusive upper bound. The
    // one-character row shows that 2 is the lower bound.
    QTest::newRow("twenty") << QString(20, QLatin1Char('a')) << QString();
    QTest::newRow("one") << QStringLiteral("a") << shape;
    QTest::newRow("twenty-one") << QString(21, QLatin1Char('a')) << shape;
    QTest::newRow("space") << QStringLiteral("a b") << shape;
    QTest::newRow("markup") << QStringLiteral("<b>x") << shape;
    // A NUL is refused, not cut: "ab" + NUL + "cd" is not registered as "ab".
    QTest::newRow("nul") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << hidden;
    // These names have an allowed length. Their refusal therefore comes from the hidden character
    // alone, and it must carry the `hidden` message rather than the `shape` one.
    QTest::newRow("zero-width") << QStringLiteral("墨\u200B竹") << hidden;
    QTest::newRow("bidi") << QStringLiteral("\u202E墨竹") << hidden;
    QTest::newRow("soft hyphen") << QStringLiteral("墨\u00AD竹") << hidden;
}

void tst_AccountName::registrationProblems()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    // The message text is compared exactly, so any change to its wording fails these rows.
    QCOMPARE(AccountName::registrationProblem(name), problem);
}

QTEST_GUILESS_MAIN(tst_AccountName)
#include "tst_accountname.moc"
