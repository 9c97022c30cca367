// Symbol replacement in one pass against the 202 replacements in turn, and reading the last segment
// of a long chat history against a forward scan for the last marker.
#include "ratioreporter.h"

#include "core/text/segmenttext.h"
#include "core/text/symbolreplacement.h"

#include <QRegularExpression>

namespace
{

// Repeats the mixed sample until the text reaches length, then cuts it to exactly length
// characters; reserving length plus one sample covers the last copy that overshoots.
QString article(int length)
{
    const QString sample =
        QStringLiteral("春眠不觉晓,处处闻啼鸟.Hello, world. 夜来\"风雨\"声（１２）,花落知多少? it's ok!");
    QString text;
    text.reserve(length + sample.size());
    while (text.size() < length)
        text += sample;
    return text.left(length);
}

// Each block puts i into every %1 of the template, and one short line follows the last block.
QString chatHistory(int segments)
{
    QString history;
    for (int i = 0; i < segments; ++i)
        history +=
            QStringLiteral("某人 10:%1\n标题%1\n正文正文正文正文正文正文正文%1\n-----第%1段-余0字\n").arg(i);
    return history + QStringLiteral("闲聊");
}

void Reference_Replace(benchmark::State &state)
{
    const QString text = article(int(state.range(0)));
    for (auto _ : state) {
        // The copy shares its data with text until the first replace detaches it, so every pass
        // starts from the unmodified article.
        QString copy = text;
        // One full replace per pair, so the text is scanned once for each pair in
        // SymbolReplacement::pairs().
        for (const SymbolReplacement::Pair &pair : SymbolReplacement::pairs())
            copy.replace(pair.first, pair.second);
        benchmark::DoNotOptimize(copy.size());
    }
}
// The arguments reach the function as state.range(0), the article length in characters.
BENCHMARK(Reference_Replace)->Name("Reference/replace")->Arg(1000)->Arg(100000);

void SymbolReplacement_Replace(benchmark::State &state)
{
    const QString text = article(int(state.range(0)));
    for (auto _ : state) {
        QString copy = text;
        SymbolReplacement::replaceSymbols(copy);
        benchmark::DoNotOptimize(copy.size());
    }
}
BENCHMARK(SymbolReplacement_Replace)->Name("SymbolReplacement/replace")->Arg(1000)->Arg(100000);

void Reference_LastMarker(benchmark::State &state)
{
    const QString history = chatHistory(int(state.range(0)));
    // The expression is compiled once, outside the loop, so only the matching is timed.
    const QRegularExpression marker(SegmentText::markerPattern);
    for (auto _ : state) {
        int last = -1;
        // Walks every match from the start and keeps the start of the last one; last stays -1 when
        // nothing matches.
        QRegularExpressionMatchIterator it = marker.globalMatch(history);
        while (it.hasNext())
            last = it.next().capturedStart();
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(Reference_LastMarker)->Name("Reference/parse")->Arg(100)->Arg(40000);

void SegmentText_Parse(benchmark::State &state)
{
    const QString history = chatHistory(int(state.range(0)));
    for (auto _ : state) {
        // A fresh Parsed in each pass, so no result from the previous pass is reused.
        SegmentText::Parsed parsed;
        benchmark::DoNotOptimize(SegmentText::parse(history, &parsed));
    }
}
BENCHMARK(SegmentText_Parse)->Name("SegmentText/parse")->Arg(100)->Arg(40000);

} // namespace

MZ_BENCHMARK_MAIN()
