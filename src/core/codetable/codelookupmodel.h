// The code lookup window's logic: the list of tables, the chosen table and the lookup of a text.
#pragma once

#include "core/codetable/codetable.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class CodeTableCache;

/// Tables are files of one folder ("编码文件"), parsed through the program's CodeTableCache so a table
/// the main window already loaded is not read again.
class CodeLookupModel
{
public:
    /// cache must outlive the model; folder is where the tables lie (relative to the working folder).
    CodeLookupModel(CodeTableCache &cache, QString folder);

    /// The "*.txt" files of listFolder, by name; empty when the folder does not exist.
    static QStringList tableNames(const QString &listFolder);

    /// `init`: opens folder + "/" + name. On failure logs "can't open this zk.txt!!" and returns false;
    /// lookups then find nothing.
    bool open(const QString &name);
    /// The name given to the last open, empty before.
    QString currentName() const { return name_; }

    /// `on_search_clicked`: an empty text gives an empty result; when the current table file no longer
    /// exists there is no result (the window keeps what it shows). Otherwise the text with every table
    /// word replaced by its code, or with wordsAndCodes by the word followed by its code. A file changed
    /// on disk since open is parsed again.
    std::optional<QString> search(const QString &text, bool wordsAndCodes);

private:
    CodeTableCache &cache_;
    QString folder_;
    QString name_;
    std::shared_ptr<const CodeTable> table_;
};
