// What every fuzz target shares: property checks, a quiet Qt, an application object and input helpers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

/// A broken property aborts; libFuzzer then reports the input like a crash.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            fuzzFail(__FILE__, __LINE__, #condition);                                                        \
    } while (0)

[[noreturn]] void fuzzFail(const char *file, int line, const char *condition);

/// Drops Qt's debug output and warnings (the readers log every bad input, which would only slow the run)
/// and keeps fatal messages. Creates the application object (widgets when asked) with the offscreen
/// platform, and moves into a private temporary working folder so files a reader writes stay there.
void fuzzSetUp(bool widgets = false);

/// The input as bytes.
inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

/// The input as UTF-8 text (invalid sequences become replacement characters, as QString makes them).
inline QString fuzzText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
}

/// The input split into exactly count texts at the byte 0x01 (missing ones empty, extra ones joined
/// into the last), so one input carries several fields and the corpus stays readable.
QStringList fuzzFields(const uint8_t *data, size_t size, int count);
