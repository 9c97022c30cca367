#include "core/codetable/codelookupmodel.h"

#include "core/codetable/codelookup.h"
#include "core/codetable/codetablecache.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

CodeLookupModel::CodeLookupModel(CodeTableCache &cache, QString folder)
    : cache_(cache)
    , folder_(std::move(folder))
{
}

QStringList CodeLookupModel::tableNames(const QString &listFolder)
{
    return QDir(listFolder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
}

bool CodeLookupModel::open(const QString &name)
{
    name_ = name;
    table_ = cache_.open(folder_ + QLatin1Char('/') + name);
    if (!table_) {
        qDebug() << "can't open this zk.txt!!";
        return false;
    }
    return true;
}

std::optional<QString> CodeLookupModel::search(const QString &text, bool wordsAndCodes)
{
    if (text.isEmpty())
        return QString();
    const QString path = folder_ + QLatin1Char('/') + name_;
    if (name_.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    // The cache hands back the same table unless the file changed; a file that became unreadable
    // keeps the table that was open, as a stream opened earlier would.
    if (auto fresh = cache_.open(path))
        table_ = std::move(fresh);
    if (!table_)
        return QString(text);
    const CodeLookup::Result result = CodeLookup::lookupText(*table_, text);
    return wordsAndCodes ? result.wordsAndCodes : result.codes;
}
