// One parsed copy of each code table file for the whole program.
#pragma once

#include "core/codetable/codetable.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>

/// Hands out parsed code tables by path and parses a file again only when it changed (size or
/// modification time) or was never read. Users hold the table they got; a reload gives a new one.
class CodeTableCache
{
public:
    /// The table of the file at path; nullptr when it cannot be opened (nothing is cached then).
    std::shared_ptr<const CodeTable> open(const QString &path);

    /// Number of files parsed so far (a measure for tests).
    int parseCount() const { return parseCount_; }

private:
    struct Slot {
        qint64 size = -1;
        QDateTime modified;
        std::shared_ptr<const CodeTable> table;
    };
    QHash<QString, Slot> slots_;
    int parseCount_ = 0;
};
