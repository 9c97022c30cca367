// Code table services on the real generated table: a text load (phrase marking with its fresh colouring
// and the theoretical code length), the per-key colouring of a page, and the memory of a parsed table.
#include "benchdata.h"
#include "ratioreporter.h"

#include "../tests/unit/codetable/referencecodetable.h"

#include "core/codetable/codetable.h"
#include "core/codetable/codetableloader.h"
#include "core/codetable/phrasecolourer.h"
#include "core/codetable/phrasemarker.h"
#include "core/codetable/theoreticalcodelength.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QTextStream>

#include <malloc.h>

namespace
{

using BenchData::articleText;
using BenchData::dataDir;

// Every benchmark here reads the same generated table under the data directory, so a missing file
// makes each of them skip rather than fail.
QString tablePath()
{
    return dataDir() + QStringLiteral("/编码文件/86.txt");
}

// The table is loaded on the first call only and then shared by every later benchmark; a null
// pointer here is treated as a missing table and skipped.
const std::shared_ptr<const CodeTable> &table()
{
    static const std::shared_ptr<const CodeTable> loaded = CodeTableLoader::loadFile(tablePath());
    return loaded;
}

// A fresh set of options is built on each call, so inside a timed loop its construction is part of
// the measured cost.
PhraseColourer::Options colourOptions()
{
    PhraseColourer::Options o;
    o.marking = true;
    o.colourOne = QStringLiteral("#0000ff");
    o.colourTwo = QStringLiteral("#FFC125");
    o.codeHint = true;
    o.hintColour = QStringLiteral("#FF3030");
    return o;
}

/// The page is the first 500 characters of the text, as the reference area shows it.
constexpr int kPage = 500;

// Rewinds the open table file and scans every line for the marking, then again for the code length.
void Reference_Load(benchmark::State &state)
{
    QFile file(tablePath());
    // Text mode matches the line-oriented scan of the reference, which reads this same open file
    // on every iteration.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        state.SkipWithError("no generated code table; run scripts/gen-data <build>/data");
        return;
    }
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    // The argument is the text length: with Arg(500) the page below is the whole text, and with
    // Arg(10000) it is the first 500 of 10,000 characters.
    const QString text = articleText(int(state.range(0)));
    const QString page = text.left(kPage);
    for (auto _ : state) {
        reference::Marks marks = reference::mark(stream, page, text);
        QString coloured = page;
        QString hint;
        // Passing true asks for a fresh colouring of the whole page, as a load does, rather than
        // the recolouring of a key.
        reference::colour(marks, coloured, true, reference::ColourOptions(), hint);
        benchmark::DoNotOptimize(reference::codeLengthCaption(stream, text));
    }
}
BENCHMARK(Reference_Load)->Name("Reference/load")->Arg(500)->Arg(10000)->Unit(benchmark::kMillisecond);

// Same work as the reference load, marking, fresh colouring and code length, but through the
// parsed table held in memory.
void CodeTable_Load(benchmark::State &state)
{
    if (!table()) {
        state.SkipWithError("no generated code table; run scripts/gen-data <build>/data");
        return;
    }
    const QString text = articleText(int(state.range(0)));
    const QString page = text.left(kPage);
    for (auto _ : state) {
        PhraseMarks marks = PhraseMarker::mark(table().get(), page, text);
        QString coloured = page;
        QString hint;
        PhraseColourer::colourPhrases(marks, coloured, true, colourOptions(), hint);
        const auto result = TheoreticalCodeLength::compute(table().get(), text);
        benchmark::DoNotOptimize(TheoreticalCodeLength::caption(result));
    }
}
BENCHMARK(CodeTable_Load)->Name("CodeTable/load")->Arg(500)->Arg(10000)->Unit(benchmark::kMillisecond);

// One key on a 500-character page: the untyped rest is coloured again.
void Reference_Key(benchmark::State &state)
{
    QFile file(tablePath());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no generated code table; run scripts/gen-data <build>/data");
        return;
    }
    // The whole file is decoded once into memory, so the key loop below pays for no file reads.
    QString tableText = CodeTableLoader::decode(file.readAll());
    QTextStream stream(&tableText);
    const QString text = articleText(kPage);
    // Marking is done once, before timing, because a keystroke only recolours.
    reference::Marks marks = reference::mark(stream, text, text);
    QString fresh = text;
    QString hint;
    reference::colour(marks, fresh, true, reference::ColourOptions(), hint);
    // The typed count cycles 0, 1, ..., 99, 0, so each iteration colours a rest of between 401 and
    // 500 characters.
    int typed = 0;
    for (auto _ : state) {
        QString rest = text.mid(typed);
        // Passing false selects the recolouring of a key, not the fresh colouring above.
        reference::colour(marks, rest, false, reference::ColourOptions(), hint);
        benchmark::DoNotOptimize(rest);
        typed = (typed + 1) % 100;
    }
}
BENCHMARK(Reference_Key)->Name("Reference/key500");

void PhraseColourer_Key(benchmark::State &state)
{
    if (!table()) {
        state.SkipWithError("no generated code table; run scripts/gen-data <build>/data");
        return;
    }
    const QString text = articleText(kPage);
    PhraseMarks marks = PhraseMarker::mark(table().get(), text, text);
    QString fresh = text;
    QString hint;
    PhraseColourer::colourPhrases(marks, fresh, true, colourOptions(), hint);
    int typed = 0;
    for (auto _ : state) {
        QString rest = text.mid(typed);
        PhraseColourer::colourPhrases(marks, rest, false, colourOptions(), hint);
        benchmark::DoNotOptimize(rest);
        typed = (typed + 1) % 100;
    }
    // The number of tags the marking produced sizes the work each recolouring does.
    state.counters["tags"] = marks.tags.size();
}
BENCHMARK(PhraseColourer_Key)->Name("PhraseColourer/key500");

// Parsing the table once, and the heap it keeps (malloc's own count, decoded text included).
void CodeTable_Parse(benchmark::State &state)
{
    QFile file(tablePath());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no generated code table; run scripts/gen-data <build>/data");
        return;
    }
    // The raw bytes are read once; decoding stays inside the loop, so it counts in both the time
    // and the heap figure.
    const QByteArray bytes = file.readAll();
    double kept = 0;
    for (auto _ : state) {
        // The heap in use just before the parse is the baseline; the difference after it is taken
        // while the parsed table is still alive.
        const size_t before = mallinfo2().uordblks;
        auto parsed = CodeTable::fromText(CodeTableLoader::decode(bytes));
        kept = double(mallinfo2().uordblks - before);
        benchmark::DoNotOptimize(parsed.get());
    }
    // Only the last iteration's figure is reported, beside the file size for comparison.
    state.counters["table_bytes"] = kept;
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(CodeTable_Parse)->Name("CodeTable/parse")->Unit(benchmark::kMillisecond);

} // namespace

MZ_BENCHMARK_MAIN()
