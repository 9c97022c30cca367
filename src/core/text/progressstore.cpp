/*
 * Maps a progress name to a .txt and an .ini inside one folder, reducing the name to its last path
 * component first so every path stays in that folder. Reads and atomic writes go through those
 * paths, and total() creates the .ini the first time a text with a nonzero length is seen.
 */
#include "core/text/progressstore.h"

#include "core/app/atomicfile.h"
#include "core/app/iniformat.h"
#include "core/text/articlemenu.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

const QString ProgressStore::defaultFolder = QStringLiteral("跟打进度");

ProgressStore::ProgressStore(const QString &folder)
    : folder_(folder)
{
}

QStringList ProgressStore::names() const
{
    // Same listing rule as the article folder.
    return ArticleMenu::names(folder_);
}

QString ProgressStore::plainName(const QString &name)
{
    QString plain = name;
    // Backslashes become slashes so "a\b" and "a/b" both reduce to "b"; without any slash
    // lastIndexOf gives -1 and mid(0) keeps the whole name.
    plain.replace(QLatin1Char('\\'), QLatin1Char('/'));
    plain = plain.mid(plain.lastIndexOf(QLatin1Char('/')) + 1);
    // "." and ".." would name the folder or its parent, so they have no plain form and every path
    // method returns empty for them.
    if (plain == QLatin1String(".") || plain == QLatin1String(".."))
        return QString();
    return plain;
}

QString ProgressStore::textPath(const QString &name) const
{
    const QString plain = plainName(name);
    return plain.isEmpty() ? QString() : QDir(folder_).filePath(plain + QStringLiteral(".txt"));
}

QString ProgressStore::iniPath(const QString &name) const
{
    const QString plain = plainName(name);
    return plain.isEmpty() ? QString() : QDir(folder_).filePath(plain + QStringLiteral(".ini"));
}

TextFileReader::Result ProgressStore::readText(const QString &name) const
{
    const QString path = textPath(name);
    if (path.isEmpty())
        return {TextFileReader::Status::CannotOpen, QString()};
    return TextFileReader::read(path);
}

int ProgressStore::total(const QString &name, int currentLength) const
{
    const QString path = iniPath(name);
    if (path.isEmpty())
        return currentLength;
    // An existing .ini wins even when its Zdzs is missing or not a number, in which case toInt
    // gives 0.
    if (QFileInfo::exists(path)) {
        const QSettings ini(path, QSettings::IniFormat);
        return ini.value(QStringLiteral("AppConfig/Zdzs")).toInt();
    }
    // With length 0 no .ini is written, so a later call with a real length can still set the
    // total.
    if (currentLength != 0)
        writeTotal(name, currentLength);
    return currentLength;
}

bool ProgressStore::writeText(const QString &name, const QByteArray &text) const
{
    const QString path = textPath(name);
    // Evaluation stops early: an empty path writes nothing, and the folder must exist before the
    // file is replaced.
    return !path.isEmpty() && QDir().mkpath(folder_) && AtomicFile::write(path, text);
}

bool ProgressStore::writeTotal(const QString &name, int total) const
{
    const QString path = iniPath(name);
    if (path.isEmpty() || !QDir().mkpath(folder_))
        return false;
    return AtomicFile::write(
        path, "[AppConfig]\nZdzs=" + IniFormat::escapedValue(IniFormat::valueText(total)) + '\n');
}

// Example: total 200 and remaining 50 give (200 − 50) ÷ 200 × 100 = 75, returned as "75.00%".
QString ProgressStore::percentage(int total, int remaining)
{
    if (total == 0)
        return QString();
    // In double: the total comes from a file and may be any int.
    return QString::number((double(total) - remaining) / total * 100.0, 'f', 2) + QLatin1Char('%');
}
