#include "core/app/skinsheet.h"

SkinSheet SkinSheet::fromBytes(const QByteArray &bytes)
{
    SkinSheet sheet;
    const int nul = bytes.indexOf('\0');
    sheet.text_ = QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
    return sheet;
}
