// Any clipboard text read as a segment: the marker, the content line and the title line above it, then the
// same text through the loader as the fetch command hands it over.
#include "core/text/segmenttext.h"
#include "core/text/textfilereader.h"
#include "core/text/textloader.h"
#include "fakes/fakeclipboard.h"
#include "fakes/fakerandom.h"
#include "fakes/faketextsink.h"
#include "fakes/fakewaiter.h"
#include "fuzzsupport.h"

#include <QDir>

namespace
{

bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size);
    SegmentText::Parsed parsed;
    const bool ok = SegmentText::parse(text, &parsed);
    if (ok) {
        FUZZ_CHECK(!parsed.content.isEmpty());
        FUZZ_CHECK(!hasLineBreak(parsed.content) && !hasLineBreak(parsed.title));
        FUZZ_CHECK(parsed.segment >= 0);
        // The form the web groups rebuild from a reply reads back the same segment; a title line equal to
        // the content line goes with it.
        SegmentText::Parsed again;
        FUZZ_CHECK(
            SegmentText::parse(SegmentText::replyText(parsed.title, parsed.content, parsed.segment), &again));
        FUZZ_CHECK(again.segment == parsed.segment);
        FUZZ_CHECK(again.content == parsed.content);
        FUZZ_CHECK(again.title == (parsed.title == parsed.content ? QString() : parsed.title));
    }

    QStringList log;
    FakeTextSink sink(&log);
    FakeClipboard clipboard;
    FakeWaiter waiter(&log);
    FakeRandom random;
    TextLoader loader(sink, clipboard, waiter, random, QDir::currentPath());
    clipboard.setText(text);
    const bool loaded = loader.sdzwSlot();
    FUZZ_CHECK(loaded == (ok && parsed.content.size() <= TextFileReader::maxLength));
    if (loaded) {
        FUZZ_CHECK(sink.segmentNumber() == parsed.segment);
        FUZZ_CHECK(sink.title() == parsed.title);
        FUZZ_CHECK(sink.fullText() == parsed.content);
        FUZZ_CHECK((sink.toolTip == TextLoader::competitionToolTip) ==
                   SegmentText::isCompetitionSegment(parsed.segment));
    }
    return 0;
}
