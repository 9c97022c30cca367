/*
 * Builds the code hint for the next reference character: the character, a space and its mapped
 * code in bold, coloured rich text.
 */
#include "core/codetable/codehint.h"

#include "core/codetable/codetable.h"

QString CodeHint::characterHint(const CodeTable *table, const QString &reference, int typedLength,
                                const QString &colour)
{
    // No table, a negative length or a reference already typed to its end gives no hint.
    if (!table || typedLength < 0 || typedLength >= reference.size())
        return QString();
    const QStringView next = QStringView(reference).mid(typedLength, 1);
    const QString code = table->mapCode(next);
    if (code.isEmpty())
        return QString();
    return next.toString() + QStringLiteral(" <font color='") + colour + QStringLiteral("';><b>") + code +
           QStringLiteral("</b></font>");
}
