// The input method on the real generated table: one key of a one-letter code (thousands of matches),
// one key of a four-letter code, a 200-key typing run, and the table load, each against rewinding the
// file and scanning every line; the index's memory is reported beside the load.
#include "ratioreporter.h"

#include "../tests/unit/ime/referenceimetable.h"

#include "core/codetable/codetableloader.h"
#include "core/ime/imeengine.h"
#include "core/ime/imehost.h"
#include "core/ime/imetable.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>

#include <malloc.h>

namespace
{

QString tablePath()
{
    return QStringLiteral(MZ_BINARY_DIR "/data/mb/五笔.txt");
}

const std::shared_ptr<const ImeTable> &table()
{
    static const std::shared_ptr<const ImeTable> loaded = ImeTable::loadFile(tablePath());
    return loaded;
}

/// Commits go nowhere; the benchmark measures the engine.
class NullHost : public ImeHost
{
public:
    void commitText(const QString &text) override { benchmark::DoNotOptimize(text.size()); }
    void deleteBeforeCursor() override {}
    void hidePanel() override {}
    void addSelections(int) override {}
    void addBackspaces(int) override {}
    void addRevisions(int) override {}
};

/// The first four-letter code of the table.
QString fourLetterCode()
{
    for (int i = 0; i < table()->size(); ++i) {
        if (table()->code(i).size() == 4)
            return table()->code(i).toString();
    }
    return QStringLiteral("aaaa");
}

/// 200 keys as a typist types: the codes of lines spread over the table, each followed by Space.
QString typingRun()
{
    QString keys;
    for (int i = 0; keys.size() < 200; i += 997)
        keys += table()->code(i % table()->size()).toString() + QLatin1Char(' ');
    return keys.left(200);
}

/// The code the scan is asked for after each key of the run (a Space ends the code).
QStringList codesOfRun(const QString &keys)
{
    QStringList codes;
    QString code;
    for (QChar c : keys) {
        if (c == QLatin1Char(' '))
            code.clear();
        else
            code += c;
        codes << code;
    }
    return codes;
}

QString caseCode(int which)
{
    return which == 1 ? QStringLiteral("g") : fourLetterCode();
}

bool ready(benchmark::State &state)
{
    if (table())
        return true;
    state.SkipWithError("no generated input-method table; run scripts/gen-data <build>/data");
    return false;
}

// One key: rewind the open table and scan every line for the code.
void Reference_Key(benchmark::State &state)
{
    QFile file(tablePath());
    if (!ready(state) || !file.open(QIODevice::ReadOnly))
        return;
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    const QString code = caseCode(int(state.range(0)));
    int found = 0;
    for (auto _ : state) {
        const QStringList candidates = reference::queryCandidates(stream, code);
        found = candidates.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["candidates"] = found;
}
BENCHMARK(Reference_Key)->Name("Reference/key")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void ImeEngine_Key(benchmark::State &state)
{
    if (!ready(state))
        return;
    NullHost host;
    ImeEngine engine(host);
    engine.setTable(table());
    ImeOptions options;
    options.uniqueCommitLength = 9; // the four-letter case keeps its page on display
    engine.setOptions(options);
    const QString code = caseCode(int(state.range(0)));
    for (auto _ : state) {
        engine.setCode(code);
        benchmark::DoNotOptimize(engine.pageTexts().size());
    }
    state.counters["candidates"] = engine.candidateCount();
}
BENCHMARK(ImeEngine_Key)->Name("ImeEngine/key")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void Reference_Typing(benchmark::State &state)
{
    QFile file(tablePath());
    if (!ready(state) || !file.open(QIODevice::ReadOnly))
        return;
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    const QStringList codes = codesOfRun(typingRun());
    for (auto _ : state) {
        for (const QString &code : codes)
            benchmark::DoNotOptimize(reference::queryCandidates(stream, code).size());
    }
}
BENCHMARK(Reference_Typing)->Name("Reference/typing200")->Unit(benchmark::kMillisecond);

void ImeEngine_Typing(benchmark::State &state)
{
    if (!ready(state))
        return;
    NullHost host;
    ImeEngine engine(host);
    engine.setTable(table());
    const QString keys = typingRun();
    for (auto _ : state) {
        for (QChar c : keys)
            engine.keyPress(c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A, QString(c), false, false);
    }
}
BENCHMARK(ImeEngine_Typing)->Name("ImeEngine/typing200")->Unit(benchmark::kMillisecond);

// The load: reading the table's lines once, against decoding them and building the index.
void Reference_Load(benchmark::State &state)
{
    QFile file(tablePath());
    if (!ready(state) || !file.open(QIODevice::ReadOnly))
        return;
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    int lines = 0;
    for (auto _ : state) {
        stream.seek(0);
        lines = 0;
        while (!stream.atEnd()) {
            benchmark::DoNotOptimize(stream.readLine().size());
            ++lines;
        }
    }
    state.counters["lines"] = lines;
}
BENCHMARK(Reference_Load)->Name("Reference/load")->Unit(benchmark::kMillisecond);
// The same reading, as the yardstick of the index build alone.
BENCHMARK(Reference_Load)->Name("Reference/index")->Unit(benchmark::kMillisecond);

// Parsing the decoded text into lines and building the index, without the file and its decoding.
void ImeTable_Index(benchmark::State &state)
{
    QFile file(tablePath());
    if (!ready(state) || !file.open(QIODevice::ReadOnly))
        return;
    const QString text = CodeTableLoader::decode(file.readAll());
    for (auto _ : state)
        benchmark::DoNotOptimize(ImeTable::fromText(text).get());
}
BENCHMARK(ImeTable_Index)->Name("ImeTable/index")->Unit(benchmark::kMillisecond);

void ImeTable_Load(benchmark::State &state)
{
    if (!ready(state))
        return;
    // The heap a loaded table keeps (malloc's own count), measured once outside the timed loop.
    const std::size_t before = mallinfo2().uordblks;
    auto kept = ImeTable::loadFile(tablePath());
    state.counters["heap_bytes"] = double(mallinfo2().uordblks - before);
    state.counters["table_bytes"] = double(kept->memoryBytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(ImeTable::loadFile(tablePath()).get());
    state.counters["file_bytes"] = double(QFile(tablePath()).size());
}
BENCHMARK(ImeTable_Load)->Name("ImeTable/load")->Unit(benchmark::kMillisecond);

} // namespace

MZ_BENCHMARK_MAIN()
