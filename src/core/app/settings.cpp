/*
 * Loads and saves the Settings struct as INI text in the AppConfig group. load reads every table
 * key through QSettings, then replaces a zero in four keys with a fixed value. save builds the
 * file by hand in four parts. It first uses readKeptLines to sort the existing file into lines
 * before any group header, AppConfig lines whose keys the table does not own, and lines of other
 * groups. It then writes the leading lines, the AppConfig header with every table key in table
 * order, the kept AppConfig lines and the other groups, and replaces the file through AtomicFile.
 */
#include "core/app/settings.h"

#include "core/app/atomicfile.h"
#include "core/app/iniformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include <type_traits>

namespace
{

const QString kGroup = QStringLiteral("AppConfig");

template <typename T> T fromStored(const QVariant &value)
{
    if constexpr (std::is_same_v<T, QString>)
        return value.toString();
    else if constexpr (std::is_same_v<T, bool>)
        return value.toBool();
    else if constexpr (std::is_same_v<T, int>)
        return value.toInt();
    else
        return value.toDouble();
}

// The existing file split into what belongs to us and what is kept verbatim.
struct KeptLines {
    QHash<QString, QByteArray> ownGroupLines; // AppConfig lines of keys we do not write
    QList<QString> ownGroupOrder;
    QList<QByteArray> leading;     // lines before the first group header (Qt's General group)
    QList<QByteArray> otherGroups; // whole lines of every other group, headers included
};

// A file that cannot be opened gives empty lists, so save writes only the table. Blank lines and
// AppConfig's own header are dropped; AppConfig lines that are not entries are dropped too. If
// AppConfig appears twice, both sections merge under one key order.
KeptLines readKeptLines(const QString &path, const QSet<QString> &writtenKeys)
{
    KeptLines kept;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kept;
    bool inOwnGroup = false;
    bool seenGroup = false;
    const QList<QByteArray> lines = IniFormat::lines(file.readAll());
    const QVector<IniFormat::LineMeaning> meanings = IniFormat::meanings(lines);
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const IniFormat::LineMeaning &meaning = meanings.at(i);
        if (meaning.kind == IniFormat::LineMeaning::Header) {
            seenGroup = true;
            inOwnGroup = meaning.name == kGroup;
            if (!inOwnGroup)
                kept.otherGroups << line;
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        if (inOwnGroup) {
            const QString &key = meaning.name;
            if (meaning.kind == IniFormat::LineMeaning::Entry && !writtenKeys.contains(key)) {
                // A repeated key reads as its last line: keep that one, where the key first stood.
                if (!kept.ownGroupLines.contains(key))
                    kept.ownGroupOrder << key;
                // Verbatim: trimming could cut a trailing escaped line break off its backslash.
                kept.ownGroupLines.insert(key, line);
            }
        } else if (seenGroup) {
            kept.otherGroups << line;
        } else {
            kept.leading << line;
        }
    }
    return kept;
}

} // namespace

QStringList Settings::keyNames()
{
    QStringList names;
#define MZ_SETTINGS_NAME(type, key, def) names << QStringLiteral(#key);
    MZ_SETTINGS_TABLE(MZ_SETTINGS_NAME)
#undef MZ_SETTINGS_NAME
    return names;
}

bool Settings::load(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(kGroup);
// The fallback is an empty string, so a missing key converts to empty text, false, 0 or 0.0, not
// to the table's default.
#define MZ_SETTINGS_READ(type, key, def) key = fromStored<type>(ini.value(QStringLiteral(#key), QString()));
    MZ_SETTINGS_TABLE(MZ_SETTINGS_READ)
#undef MZ_SETTINGS_READ
    ini.endGroup();
    // A missing Dheight reads as 0 and becomes 6 here. A stored 0 is indistinguishable from a
    // missing key, so 0 can never be kept for these four keys.
    if (Dheight == 0)
        Dheight = 6;
    if (Gheight == 0)
        Gheight = 2;
    if (Theight == 0)
        Theight = 2;
    if (Fwzs == 0)
        Fwzs = 100;
    return true;
}

bool Settings::save(const QString &path) const
{
    const QStringList names = keyNames();
    const QSet<QString> writtenKeys(names.cbegin(), names.cend());
    KeptLines kept = readKeptLines(path, writtenKeys);

    QByteArray out;
    for (const QByteArray &line : qAsConst(kept.leading))
        out += line + '\n';
    // The header is written even when the old file had no AppConfig group, so the table keys
    // always sit under it.
    out += '[' + kGroup.toLatin1() + "]\n";
    auto writeLine = [&out](const char *key, const QVariant &value) {
        out += key;
        out += '=';
        out += IniFormat::escapedValue(IniFormat::valueText(value));
        out += '\n';
    };
#define MZ_SETTINGS_WRITE(type, key, def) writeLine(#key, QVariant::fromValue<type>(key));
    MZ_SETTINGS_TABLE(MZ_SETTINGS_WRITE)
#undef MZ_SETTINGS_WRITE
    for (const QString &key : qAsConst(kept.ownGroupOrder))
        out += kept.ownGroupLines.value(key) + '\n';
    // One blank line separates AppConfig from the kept groups, standing in for the blank lines
    // readKeptLines dropped.
    if (!kept.otherGroups.isEmpty()) {
        out += '\n';
        for (const QByteArray &line : qAsConst(kept.otherGroups))
            out += line + '\n';
    }

    const QFileInfo info(path);
    // If the folder cannot be created, save returns false before anything is written.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return AtomicFile::write(path, out);
}
