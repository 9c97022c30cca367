// The progress files of the folder "跟打进度": the text still to publish and its total.
#pragma once

#include "core/text/textfilereader.h"

#include <QString>
#include <QStringList>

/// For a progress name p, p + ".txt" holds the text still to be published and p + ".ini" the group
/// [AppConfig] with the integer `Zdzs`: the length of the text when it was first opened. A name is
/// reduced to a plain file name before it becomes a path, so no name reaches outside the folder.
class ProgressStore
{
public:
    /// The folder of progress files, relative to the working directory.
    static const QString defaultFolder;

    explicit ProgressStore(const QString &folder = defaultFolder);

    QString folder() const { return folder_; }

    /// The names of the "*.txt" files, sorted ignoring letter case, every ".txt" removed.
    QStringList names() const;

    /// The last component of name (either slash separates); empty for "", "." and "..".
    static QString plainName(const QString &name);

    /// folder/plain + ".txt", empty when the name has no plain form.
    QString textPath(const QString &name) const;
    /// folder/plain + ".ini", empty when the name has no plain form.
    QString iniPath(const QString &name) const;

    /// Reads the progress text of name.
    TextFileReader::Result readText(const QString &name) const;

    /// The progress total: `Zdzs` of the .ini when that file exists; otherwise currentLength, which
    /// is written into a new .ini unless it is 0.
    int total(const QString &name, int currentLength) const;

    /// Writes text over the progress text of name (atomically, the folder made first). False when
    /// it cannot be written.
    bool writeText(const QString &name, const QByteArray &text) const;
    /// Writes [AppConfig] Zdzs=total over the .ini (atomically). False when it cannot be written.
    bool writeTotal(const QString &name, int total) const;

    /// "跟打进度:" text without the label: (total − remaining) ÷ total × 100 with two decimals and
    /// "%"; empty when total is 0.
    static QString percentage(int total, int remaining);

private:
    QString folder_;
};
