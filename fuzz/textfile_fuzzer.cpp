// Any text file the user opens (articles, chosen files) and any progress file pair of the publisher:
// the text with its encoding, and the total kept beside it that the progress label divides by.
// The input is the progress file's settings, the byte 0x01, then the text.
#include "core/text/progressstore.h"
#include "core/text/textfilereader.h"
#include "fuzzsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace
{

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzSetUp();
    QDir().mkpath(QStringLiteral("progress"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = fuzzBytes(data, size);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const TextFileReader::Result whole = TextFileReader::read(device);
    if (whole.status == TextFileReader::Status::Ok) {
        FUZZ_CHECK(whole.text.size() <= TextFileReader::maxLength);
        FUZZ_CHECK(TextFileReader::looksLikeText(whole.text));
    } else {
        FUZZ_CHECK(whole.text.isEmpty());
    }

    const int split = bytes.indexOf('\x01');
    const QByteArray ini = split < 0 ? bytes : bytes.left(split);
    const QByteArray text = split < 0 ? QByteArray() : bytes.mid(split + 1);
    const ProgressStore store(QStringLiteral("progress"));
    const QString name = QStringLiteral("文章");
    writeFile(store.iniPath(name), ini);
    writeFile(store.textPath(name), text);
    const TextFileReader::Result remaining = store.readText(name);
    const int total = store.total(name, remaining.text.size());
    const QString shown = ProgressStore::percentage(total, remaining.text.size());
    FUZZ_CHECK(shown.isEmpty() == (total == 0));
    ProgressStore::percentage(total, 0);
    return 0;
}
