/*
 * Builds the extension, decode format, pack path, resource path and web address of split-diagram
 * pictures; only the exact string "86" selects GIF and the 86cf web folder, and any other edition
 * gets JPEG and 98cf.
 */
#include "core/codetable/splitdiagramsource.h"

namespace
{
bool isEdition86(const QString &edition)
{
    return edition == QLatin1String("86");
}
} // namespace

QString SplitDiagramSource::extension(const QString &edition)
{
    return isEdition86(edition) ? QStringLiteral("gif") : QStringLiteral("jpg");
}

QByteArray SplitDiagramSource::downloadFormat(const QString &edition)
{
    return isEdition86(edition) ? QByteArrayLiteral("GIF") : QByteArrayLiteral("JPG");
}

QString SplitDiagramSource::packPath(const QString &folder, const QString &edition)
{
    return folder + QLatin1Char('/') + edition + QStringLiteral(".rcc");
}

QString SplitDiagramSource::resourcePath(const QString &edition, const QString &character)
{
    // Edition "98" and character 字 give ":98cf/字.jpg"; the resource folder is built from the
    // edition name itself, unlike the web folder.
    return QLatin1Char(':') + edition + QStringLiteral("cf/") + character + QLatin1Char('.') +
           extension(edition);
}

QUrl SplitDiagramSource::webUrl(const QString &base, const QString &edition, const QString &character)
{
    const QString folder = isEdition86(edition) ? QStringLiteral("86cf") : QStringLiteral("98cf");
    const QString name =
        QString::fromLatin1(QUrl::toPercentEncoding(character)) + QLatin1Char('.') + extension(edition);
    // In strict mode an invalid character in base makes the URL invalid instead of being
    // corrected.
    return QUrl(base + QStringLiteral("/Public/Cf/") + folder + QLatin1Char('/') + name, QUrl::StrictMode);
}
