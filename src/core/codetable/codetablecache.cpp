/*
 * Returns parsed code tables keyed by absolute path, reusing a slot while the file's size and
 * modification time still match and otherwise reparsing through CodeTableLoader and counting the
 * parse.
 */
#include "core/codetable/codetablecache.h"

#include "core/codetable/codetableloader.h"

#include <QFileInfo>

std::shared_ptr<const CodeTable> CodeTableCache::open(const QString &path)
{
    const QFileInfo info(path);
    const QString key = info.absoluteFilePath();
    const auto it = slots_.constFind(key);
    if (info.isFile() && it != slots_.constEnd() && it->size == info.size() &&
        it->modified == info.lastModified())
        return it->table;
    auto table = CodeTableLoader::loadFile(path);
    if (!table) {
        // A failed load drops the stale slot, so the next open parses again.
        slots_.remove(key);
        return nullptr;
    }
    ++parseCount_;
    slots_.insert(key, Slot{info.size(), info.lastModified(), table});
    return table;
}
