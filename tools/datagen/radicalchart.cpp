/*
 * Parses the tab-separated radical chart line by line into Radical records and maps set names to
 * membership tests. read stops at the first bad line and returns its number with an empty list.
 * setNames and inSet both draw on kZones and kKeyNames, so the set folder names and the membership
 * tests come from the same table.
 */
#include "datagen/radicalchart.h"

#include <QIODevice>
#include <QTextStream>

#include <array>

namespace
{

// name is the UTF-8 folder name of a zone; keys lists the letters whose radicals belong to it.
struct Zone {
    const char *name;
    const char *keys;
};

// The keyboard zones of both editions, each from its first key outwards.
const std::array<Zone, 5> kZones = {
    {{"横区", "gfdsa"}, {"竖区", "hjklm"}, {"撇区", "trewq"}, {"捺区", "yuiop"}, {"折区", "nbvcx"}}};

const QString kKeyNames = QStringLiteral("键名字根");

// Accepts 0 to 8 inclusive; toInt fails on empty text or text such as "3.5".
bool parseEighth(const QString &field, int &value)
{
    bool ok = false;
    value = field.toInt(&ok);
    return ok && value >= 0 && value <= 8;
}

} // namespace

RadicalChart::Result RadicalChart::read(QIODevice &device)
{
    Result result;
    QTextStream in(&device);
    in.setCodec("UTF-8");
    // Counts every line, comments and blanks included, so the number in an error matches the line
    // in the file.
    int number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++number;
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // fail clears radicals, so a partly read chart is never returned and callers see only the
        // error.
        const auto fail = [&](const char *why) {
            result.error = QStringLiteral("line %1: %2").arg(number).arg(QLatin1String(why));
            result.radicals.clear();
            return result;
        };
        // 3 fields make a plain radical, 4 mark the key's own radical, and 8 take the radical from
        // a host character with a box.
        if (fields.size() != 3 && fields.size() != 4 && fields.size() != 8)
            return fail("expected 3, 4 or 8 fields");
        Radical radical;
        radical.edition = fields.at(0);
        // Only a to y are keys; z and capitals are rejected.
        if (fields.at(1).size() != 1 || fields.at(1).at(0) < QLatin1Char('a') ||
            fields.at(1).at(0) > QLatin1Char('y'))
            return fail("the key is not one letter a-y");
        radical.key = fields.at(1).at(0);
        radical.text = fields.at(2);
        if (radical.edition.isEmpty() || radical.text.isEmpty())
            return fail("edition or radical missing");
        if (fields.size() == 4) {
            if (fields.at(3) != QStringLiteral("键名"))
                return fail("the fourth field can only be 键名");
            radical.keyName = true;
        }
        if (fields.size() == 8) {
            radical.host = fields.at(3);
            int left = 0, top = 0, right = 0, bottom = 0;
            // Requiring left < right and top < bottom keeps the box non-empty. Example: 0 4 8 8
            // gives QRectF(0, 4, 8, 4), the lower half.
            if (radical.host.isEmpty() || !parseEighth(fields.at(4), left) ||
                !parseEighth(fields.at(5), top) || !parseEighth(fields.at(6), right) ||
                !parseEighth(fields.at(7), bottom) || left >= right || top >= bottom)
                return fail("the host needs a box 0 <= left < right <= 8, 0 <= top < bottom <= 8");
            radical.part = QRectF(left, top, right - left, bottom - top);
        }
        result.radicals << radical;
    }
    return result;
}

QStringList RadicalChart::setNames()
{
    QStringList names;
    for (const Zone &zone : kZones)
        names << QString::fromUtf8(zone.name);
    names << kKeyNames;
    return names;
}

bool RadicalChart::inSet(const Radical &radical, const QString &set)
{
    // Any name that is not the full set, the key-name set or a zone matches nothing.
    if (set == allSet())
        return true;
    if (set == kKeyNames)
        return radical.keyName;
    for (const Zone &zone : kZones) {
        if (set == QString::fromUtf8(zone.name))
            return QLatin1String(zone.keys).contains(radical.key);
    }
    return false;
}
