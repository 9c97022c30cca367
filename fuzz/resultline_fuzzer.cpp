// Any text pasted back as a result line, through the program's check and the service's; and lines the
// program builds from any field values, which both checks must accept.
#include "core/app/settings.h"
#include "core/session/resultline.h"
#include "fuzzsupport.h"
#include "resultlinecheck.h"

namespace
{

/// A field holding one of the labels the checks search for makes the line ambiguous by design.
bool holdsLabel(const QString &s)
{
    for (const char *label : {"校检", "输入法:", "键盘:", "个签:", "哈希"}) {
        if (s.contains(QString::fromUtf8(label)))
            return true;
    }
    return false;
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
    const Settings defaults;
    ResultLine::verdictText(ResultLine::check(text));
    ResultLineCheck::matches(text, QStringLiteral("1"), QStringLiteral("100.00"), QStringLiteral("5.00"),
                             QStringLiteral("2.00"), defaults.ResultHmacKey);

    if (size < 1)
        return 0;
    const quint8 flags = data[0];
    const QStringList f = fuzzFields(data + 1, size - 1, 9);
    Settings s;
    s.ShuRuFa2 = flags & 1;
    s.Openjp = flags & 2;
    s.QianMing2 = flags & 4;
    s.Pattern = (flags >> 3) & 3;
    s.ShuRuFa = f.at(5);
    s.Jpname = f.at(6);
    s.QianMing = f.at(7);
    ResultLine::Fields fields;
    const int segment = int(qHash(f.at(0)) % 100004u);
    fields.segmentLabel = QStringLiteral("第") + QString::number(segment) + QStringLiteral("段");
    fields.speed = f.at(0);
    fields.keystrokes = f.at(1);
    fields.codeLength = f.at(2);
    const QString body = ResultLine::body(fields, s);
    const ResultLine::Lines errors = ResultLine::appendErrors(body, f.at(3), f.at(4));
    ResultLine::SuffixInput in;
    in.segment = segment;
    in.finalSpeed = f.at(0);
    in.keystrokes = f.at(1);
    in.codeLength = f.at(2);
    in.versionSuffix = f.at(8);
    const ResultLine::Lines lines = ResultLine::appendSuffix(errors.longLine, errors.shortLine, in, s);
    FUZZ_CHECK(lines.shortLine.size() <= 230 + 5);
    for (const QString &field : f) {
        if (holdsLabel(field))
            return 0;
    }
    FUZZ_CHECK(ResultLine::check(lines.longLine) == ResultLine::Verdict::Genuine);
    FUZZ_CHECK(ResultLineCheck::matches(lines.longLine, QString::number(segment), in.finalSpeed,
                                        in.keystrokes, in.codeLength, s.ResultHmacKey));
    return 0;
}
