// The generated data the benchmarks read (scripts/gen-data build/data, as ./test makes it).
#pragma once

#include "core/codetable/codetableloader.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace BenchData
{

inline QString dataDir()
{
    return QStringLiteral(MZ_BINARY_DIR "/data");
}

/// The articles one after the other, cut to length characters.
inline QString articleText(int length)
{
    QString text;
    QDir dir(dataDir() + QStringLiteral("/文章"));
    for (const QString &name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += CodeTableLoader::decode(file.readAll()).simplified().remove(QLatin1Char(' '));
        if (text.size() >= length)
            break;
    }
    return text.left(length);
}

} // namespace BenchData
