/*
 * Opens each table name through the cache and computes the text's theoretical code length with the
 * default method; a table that fails to open still gets a row.
 */
#include "core/diagnosis/codelengthcomparison.h"

#include "core/codetable/codelookupmodel.h"
#include "core/codetable/codetablecache.h"

QVector<CodeLengthComparison::Row> CodeLengthComparison::compute(CodeTableCache &cache, const QString &folder,
                                                                 const QString &text)
{
    QVector<Row> rows;
    for (const QString &name : CodeLookupModel::tableNames(folder)) {
        Row row;
        row.table = name;
        const auto table = cache.open(folder + QLatin1Char('/') + name);
        row.opened = bool(table);
        // A null table yields the unreplaced, not well-formed result, so value() reads 0 for that
        // row.
        row.result = TheoreticalCodeLength::compute(table.get(), text);
        rows.append(row);
    }
    return rows;
}
