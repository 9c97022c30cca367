// What the key log and the session's history and diagnosis cost: per keystroke on the typing path, and
// once per session for the diagnosis of a 10,000-character text.
#include "benchdata.h"
#include "ratioreporter.h"

#include "core/codetable/codetablecache.h"
#include "core/codetable/codetableloader.h"
#include "core/codetable/codetableservice.h"
#include "core/codetable/scheduler.h"
#include "core/codetable/theoreticalcodelength.h"
#include "core/diagnosis/diagnosisservice.h"
#include "core/diagnosis/shortestcodes.h"
#include "core/diagnosis/typingdiagnosis.h"
#include "core/history/historyrecorder.h"
#include "core/history/practicehistory.h"
#include "fakes/fakewaiter.h"
#include "fakes/sessionrig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

using BenchData::articleText;
using BenchData::dataDir;

class IdleScheduler : public Scheduler
{
public:
    void singleShot(int, std::function<void()>) override {}
};

/// A session and the code table as the main window holds them, with or without the key log, history
/// and diagnosis.
struct TypingRig {
    explicit TypingRig(bool attached)
    {
        session.start();
        // The program holds the code table either way.
        settings.BianMa = QStringLiteral("86.txt");
        codeTable = std::make_unique<CodeTableService>(settings, cache, scheduler, waiter);
        codeTable->setFolder(dataDir() + QStringLiteral("/编码文件"));
        codeTable->loadCodeTable();
        if (!attached) {
            session.session->keyMonitor().setLog(nullptr);
            return;
        }
        history.open(dir.filePath(QStringLiteral("history.sqlite")));
        recorder = std::make_unique<HistoryRecorder>(*session.session, history);
        diagnosis = std::make_unique<DiagnosisService>(*session.session, *codeTable, cache,
                                                       dataDir() + QStringLiteral("/编码文件"));
    }
    SessionRig session;
    QTemporaryDir dir;
    PracticeHistory history;
    std::unique_ptr<HistoryRecorder> recorder;
    Settings settings;
    CodeTableCache cache;
    IdleScheduler scheduler;
    QStringList waits;
    FakeWaiter waiter{&waits};
    std::unique_ptr<CodeTableService> codeTable;
    std::unique_ptr<DiagnosisService> diagnosis;
};

// One iteration: the two key-downs of the key source and the commit of one character. The text is
// never finished inside the timing: what is measured is the typing path, not the session's end.
void typeCharacters(benchmark::State &state, bool attached)
{
    const QString text = articleText(20000);
    if (text.size() < 1000) {
        state.SkipWithError("no articles; run scripts/gen-data <build>/data");
        return;
    }
    TypingRig rig(attached);
    SessionRig &s = rig.session;
    s.session->loadText(1, QStringLiteral("bench"), text);
    s.session->focusIn();
    int i = 0;
    for (auto _ : state) {
        if (i == text.size() - 1) {
            state.PauseTiming();
            s.session->resetSlot();
            i = 0;
            state.ResumeTiming();
        }
        s.keys({65, 32});
        s.commit(text.mid(i++, 1));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void Reference_Typing(benchmark::State &state)
{
    typeCharacters(state, false);
}
BENCHMARK(Reference_Typing)->Name("Reference/keystroke")->Unit(benchmark::kMicrosecond);

void Attached_Typing(benchmark::State &state)
{
    typeCharacters(state, true);
}
BENCHMARK(Attached_Typing)->Name("HistoryAndDiagnosis/keystroke")->Unit(benchmark::kMicrosecond);

// The key monitor alone, the tightest part of the typing path: a key-down with and without its log.
void monitorKeys(benchmark::State &state, bool logged)
{
    SessionRig rig;
    rig.start();
    KeyMonitor &monitor = rig.session->keyMonitor();
    KeyLog log;
    monitor.setLog(logged ? &log : nullptr);
    monitor.setFocusMark(true);
    int n = 0;
    for (auto _ : state) {
        monitor.onGlobalKeyDown(65 + (n & 15));
        // The log keeps a session's keys; clear it as a session's reset does, outside its reserve.
        if (++n == 30000) {
            state.PauseTiming();
            n = 0;
            log.clear();
            monitor.reset();
            monitor.setFocusMark(true);
            state.ResumeTiming();
        }
    }
}

void Reference_Monitor(benchmark::State &state)
{
    monitorKeys(state, false);
}
BENCHMARK(Reference_Monitor)->Name("Reference/monitorKey");

void Logged_Monitor(benchmark::State &state)
{
    monitorKeys(state, true);
}
BENCHMARK(Logged_Monitor)->Name("KeyLog/monitorKey");

/// A 10,000-character session typed along the cheapest coding: each word's code, a space after
/// short codes, and every 25th word first typed wrong and taken back.
struct DiagnosisCase {
    DiagnosisCase()
    {
        text = articleText(10000);
        table = CodeTableLoader::loadFile(dataDir() + QStringLiteral("/编码文件/86.txt"));
        if (!table)
            return;
        codes = std::make_unique<ShortestCodes>(table);
        int n = 0;
        for (const ShortestCodes::Unit &unit : codes->cheapestSplit(text)) {
            const QString code = unit.code.isEmpty() ? QStringLiteral("a") : unit.code.toString();
            if (++n % 25 == 0) {
                log.key('X');
                log.key(32);
                log.commit(unit.position, QStringLiteral("错"));
                log.key(8);
            }
            for (QChar c : code)
                log.key(c.toUpper().unicode());
            if (code.size() < 4)
                log.key(32);
            log.commit(unit.position, text.mid(unit.position, unit.length));
        }
    }
    QString text;
    std::shared_ptr<const CodeTable> table;
    std::unique_ptr<ShortestCodes> codes;
    KeyLog log;
};

const DiagnosisCase &diagnosisCase()
{
    static const DiagnosisCase c;
    return c;
}

// The yardstick: the theoretical code length of the same text, one index walk over it.
void Reference_Diagnosis(benchmark::State &state)
{
    const DiagnosisCase &c = diagnosisCase();
    if (!c.table || c.text.size() < 10000) {
        state.SkipWithError("no generated data; run scripts/gen-data <build>/data");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(TheoreticalCodeLength::compute(c.table.get(), c.text).codedLength);
}
BENCHMARK(Reference_Diagnosis)->Name("Reference/diagnosis10000")->Unit(benchmark::kMillisecond);

void TypingDiagnosis_Build(benchmark::State &state)
{
    const DiagnosisCase &c = diagnosisCase();
    if (!c.table || c.text.size() < 10000) {
        state.SkipWithError("no generated data; run scripts/gen-data <build>/data");
        return;
    }
    TypingDiagnosis::Input input;
    input.log = &c.log;
    input.text = c.text;
    input.codes = c.codes.get();
    input.isSelectionKey = [](int vk) { return vk >= '2' && vk <= '9'; };
    for (auto _ : state)
        benchmark::DoNotOptimize(TypingDiagnosis::build(input).characters());
}
BENCHMARK(TypingDiagnosis_Build)->Name("TypingDiagnosis/diagnosis10000")->Unit(benchmark::kMillisecond);

// Grouping the codes of the table by word, once per loaded table.
void Reference_Parse(benchmark::State &state)
{
    const DiagnosisCase &c = diagnosisCase();
    if (!c.table) {
        state.SkipWithError("no generated data; run scripts/gen-data <build>/data");
        return;
    }
    QFile file(dataDir() + QStringLiteral("/编码文件/86.txt"));
    file.open(QIODevice::ReadOnly);
    const QString source = CodeTableLoader::decode(file.readAll());
    for (auto _ : state)
        benchmark::DoNotOptimize(CodeTable::fromText(source)->lineCount());
}
BENCHMARK(Reference_Parse)->Name("Reference/tableCodes")->Unit(benchmark::kMillisecond);

void ShortestCodes_Build(benchmark::State &state)
{
    const DiagnosisCase &c = diagnosisCase();
    if (!c.table) {
        state.SkipWithError("no generated data; run scripts/gen-data <build>/data");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ShortestCodes(c.table).shortest(QStringLiteral("的")).size());
}
BENCHMARK(ShortestCodes_Build)->Name("ShortestCodes/tableCodes")->Unit(benchmark::kMillisecond);

} // namespace

MZ_BENCHMARK_MAIN()
