// Any file chosen as the code table: its encoding, its lines and the index built over them, then the
// measures the program takes from it, the indexed ones against the plain replacement passes.
#include "core/codetable/codelookup.h"
#include "core/codetable/codetable.h"
#include "core/codetable/codetableloader.h"
#include "core/codetable/theoreticalcodelength.h"
#include "fuzzsupport.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = fuzzBytes(data, size);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const std::shared_ptr<const CodeTable> table = CodeTableLoader::load(device);
    FUZZ_CHECK(table);
    const QString text = CodeTableLoader::decode(bytes);

    for (int line = 1; line <= table->lineCount(); ++line) {
        const QStringView word = table->word(line);
        const QStringView code = table->code(line);
        FUZZ_CHECK(table->fieldCount(line) >= 0 && table->fieldCount(line) <= 3);
        FUZZ_CHECK(table->hasWhitespace(line) == (table->fieldCount(line) > 0));
        FUZZ_CHECK(!word.contains(QLatin1Char('\n')) && !code.contains(QLatin1Char('\n')));
        if (word.size() >= 2)
            FUZZ_CHECK(table->find(word) != nullptr);
        table->mapCode(word);
    }

    // A text made of the table's own characters holds many of its words.
    QString sample;
    for (const QChar c : text) {
        if (!CodeTable::isSpace(c))
            sample += c;
        if (sample.size() >= 300)
            break;
    }
    table->forEachOccurrence(sample, [&](int pos, int len, const CodeTable::Entry &entry) {
        FUZZ_CHECK(pos >= 0 && len > 0 && pos + len <= sample.size());
        FUZZ_CHECK(table->find(QStringView(sample).mid(pos, len)) == &entry);
    });

    using Method = TheoreticalCodeLength::Method;
    const auto indexed = TheoreticalCodeLength::compute(table.get(), sample, Method::Indexed);
    const auto replaced = TheoreticalCodeLength::compute(table.get(), sample, Method::Replacement);
    FUZZ_CHECK(indexed.wellFormed == replaced.wellFormed);
    FUZZ_CHECK(indexed.codedLength == replaced.codedLength);
    FUZZ_CHECK(indexed.textLength == replaced.textLength);

    CodeLookup::lookupText(*table, sample);
    if (!sample.isEmpty())
        CodeLookup::lookupCharacter(*table, sample.left(1));
    return 0;
}
