// Any settings file: every key read, the file written back with the lines we do not own kept, and read
// again to the same values.
#include "core/app/settings.h"
#include "fuzzsupport.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>

namespace
{

// The overloads let the comparison macro call same() for every type of setting in the table.
bool same(const QString &a, const QString &b)
{
    return a == b;
}

bool same(bool a, bool b)
{
    return a == b;
}

bool same(int a, int b)
{
    return a == b;
}

bool same(double a, double b)
{
    // NaN never equals itself, so a file holding a NaN would otherwise always fail the round trip.
    // Two NaNs count as the same value.
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The file goes in a CONFIG folder under the working directory, which is made if missing.
    const QString path = QDir::current().filePath(QStringLiteral("CONFIG/settings.ini"));
    QDir().mkpath(QStringLiteral("CONFIG"));
    {
        QFile file(path);
        // Truncate so no bytes from a previous, longer input remain after this one.
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    Settings first;
    FUZZ_CHECK(first.load(path));
    FUZZ_CHECK(first.save(path));
    Settings second;
    FUZZ_CHECK(second.load(path));
// Expands once per row of the settings table. The key's name is printed before the check aborts,
// so the log says which setting changed.
#define MZ_SETTINGS_COMPARE(type, key, def)                                                                  \
    if (!same(first.key, second.key)) {                                                                      \
        std::fprintf(stderr, "%s differs after writing\n", #key);                                            \
        FUZZ_CHECK(same(first.key, second.key));                                                             \
    }
    MZ_SETTINGS_TABLE(MZ_SETTINGS_COMPARE)
#undef MZ_SETTINGS_COMPARE
    // Writing what was read changes nothing more.
    QFile written(path);
    // The first save's bytes. A second save of the reloaded settings must reproduce them exactly.
    FUZZ_CHECK(written.open(QIODevice::ReadOnly));
    const QByteArray once = written.readAll();
    written.close();
    FUZZ_CHECK(second.save(path));
    FUZZ_CHECK(written.open(QIODevice::ReadOnly));
    FUZZ_CHECK(written.readAll() == once);
    return 0;
}
