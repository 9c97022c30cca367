// Helpers of the table writer tests: the fixture dictionary and a writer's text.
#pragma once

#include "datagen/dictentry.h"
#include "datagen/rimedictreader.h"

#include <QFile>
#include <QTextStream>

/// The entries of tests/data/datagen/mini.dict.yaml; empty when it cannot be read.
inline QVector<DictEntry> fixtureEntries()
{
    QFile file(QStringLiteral(MZ_TEST_DATA "/datagen/mini.dict.yaml"));
    return file.open(QIODevice::ReadOnly) ? RimeDictReader::read(file) : QVector<DictEntry>();
}

/// What Writer (CodeTableWriter or InputTableWriter) writes for entries, or a complaint when its line
/// count does not match the text.
template <class Writer> QString writtenTable(const QVector<DictEntry> &entries)
{
    QString text;
    QTextStream out(&text);
    const int lines = Writer::write(Writer::arrange(entries), out);
    out.flush();
    if (lines != text.count(QLatin1Char('\n')))
        return QStringLiteral("line count %1 does not match the text").arg(lines);
    return text;
}
