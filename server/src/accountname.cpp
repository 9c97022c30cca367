#include "accountname.h"

#include <QHash>
#include <QRegularExpression>

namespace
{

/// Cyrillic and Greek letters (after case folding) that are drawn like a Latin letter, and that
/// letter. Where the capital and the small letter look like different Latin letters (Greek Η/η,
/// Cyrillic Н/н), the capital wins: names are mostly spoofed in capitals.
const QHash<ushort, ushort> &lookAlikes()
{
    static const QHash<ushort, ushort> table = {
        // Cyrillic
        {u'а', u'a'},
        {u'в', u'b'},
        {u'ь', u'b'},
        {u'с', u'c'},
        {u'ԁ', u'd'},
        {u'е', u'e'},
        {u'ё', u'ë'},
        {u'һ', u'h'},
        {u'н', u'h'},
        {u'і', u'i'},
        {u'ї', u'ï'},
        {u'ј', u'j'},
        {u'к', u'k'},
        {u'ӏ', u'l'},
        {u'м', u'm'},
        {u'о', u'o'},
        {u'р', u'p'},
        {u'ԛ', u'q'},
        {u'ѕ', u's'},
        {u'т', u't'},
        {u'у', u'y'},
        {u'ү', u'y'},
        {u'ԝ', u'w'},
        {u'х', u'x'},
        // Greek
        {u'α', u'a'},
        {u'β', u'b'},
        {u'ϲ', u'c'},
        {u'ε', u'e'},
        {u'η', u'h'},
        {u'ι', u'i'},
        {u'ϳ', u'j'},
        {u'κ', u'k'},
        {u'μ', u'm'},
        {u'ν', u'n'},
        {u'ο', u'o'},
        {u'ρ', u'p'},
        {u'τ', u't'},
        {u'υ', u'y'},
        {u'χ', u'x'},
        {u'ζ', u'z'},
        {u'ω', u'w'},
        // Latin letters drawn like other Latin letters
        {u'ı', u'i'},
        {u'ɑ', u'a'},
        {u'ɡ', u'g'},
    };
    return table;
}

} // namespace

QString AccountName::key(const QString &name)
{
    QString folded = name.normalized(QString::NormalizationForm_KC).toCaseFolded();
    const auto &table = lookAlikes();
    for (QChar &c : folded) {
        const auto it = table.constFind(c.unicode());
        if (it != table.constEnd())
            c = QChar(*it);
    }
    // Folding can make new compositions (a Latin letter before a combining mark); compose again.
    return folded.normalized(QString::NormalizationForm_KC);
}

bool AccountName::hasHiddenCharacters(const QString &name)
{
    for (const uint c : name.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return true;
    }
    return false;
}

bool AccountName::hasControlCharacters(const QString &name)
{
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

QString AccountName::registrationProblem(const QString &name)
{
    if (hasHiddenCharacters(name))
        return QStringLiteral("用户名不能含控制字符、零宽字符、文字方向控制符或软连字符！");
    static const QRegularExpression badName(QStringLiteral("[\\s<>&\"'/\\\\]"));
    if (name.size() < minLength || name.size() > maxLength || name.contains(badName))
        return QStringLiteral("用户名需为2到20个字符，不能含空格或特殊符号！");
    return QString();
}
