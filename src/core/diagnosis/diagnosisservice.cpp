/*
 * Runs a diagnosis each time the session emits resultLineReady. It gathers the key log, the text,
 * the shortest codes of the pass table and the monitor's selection-key test into one input, then
 * keeps the result and its text and emits diagnosed. In free mode the text is rebuilt from the
 * commits; in other modes it is the session's current full text. The shortest codes are rebuilt
 * only when the pass table changes. compareTables runs the shared cache over the folder with the
 * current text.
 */
#include "core/diagnosis/diagnosisservice.h"

#include "core/codetable/codetableservice.h"
#include "core/diagnosis/shortestcodes.h"
#include "core/session/typingsession.h"

namespace
{

// Free typing has no reference: the text is what the commits left, each at its position.
QString committedText(const KeyLog &log)
{
    QString text;
    for (const KeyLog::Event &e : log.events()) {
        if (e.kind != KeyLog::Event::Commit)
            continue;
        // Each commit first cuts the text back to its position: committing "X" at 3 over "abcde"
        // gives "abcX"; a negative position counts as 0.
        text.truncate(qMax(0, int(e.position)));
        text += log.text(e);
    }
    return text;
}

} // namespace

DiagnosisService::DiagnosisService(const TypingSession &session, const CodeTableService &codeTable,
                                   CodeTableCache &cache, const QString &folder, QObject *parent)
    : QObject(parent)
    , session_(session)
    , codeTable_(codeTable)
    , cache_(cache)
    , folder_(folder)
{
    connect(&session, &TypingSession::resultLineReady, this, &DiagnosisService::diagnose);
}

DiagnosisService::~DiagnosisService() = default;

const ShortestCodes *DiagnosisService::codes()
{
    const auto table = codeTable_.passTable();
    if (!table)
        return nullptr;
    // Compares table identity, so a pass table that was reopened or replaced rebuilds the codes
    // once.
    if (!codes_ || codes_->table() != table)
        codes_ = std::make_shared<const ShortestCodes>(table);
    return codes_.get();
}

void DiagnosisService::diagnose()
{
    const KeyMonitor &monitor = session_.keyMonitor();
    TypingDiagnosis::Input input;
    input.log = &session_.keyLog();
    input.text = session_.mode() == TypingSession::Free ? committedText(session_.keyLog())
                                                        : session_.currentText().fullText;
    input.codes = codes();
    input.isSelectionKey = [&monitor](int vk) { return monitor.isSelectionKey(vk); };
    input.keySource = !monitor.fallback();
    last_ = TypingDiagnosis::build(input);
    lastText_ = input.text;
    emit diagnosed(last_);
}

QVector<CodeLengthComparison::Row> DiagnosisService::compareTables() const
{
    return CodeLengthComparison::compute(cache_, folder_, session_.currentText().fullText);
}
