/*
 * Derives every saved value of a round from the round number alone, so the driver that writes and
 * the test that checks build the same bytes on their own.
 */
#include "versionedsaves.h"

#include "core/app/settings.h"
#include "core/app/typingrecords.h"

QString VersionedSaves::text(int version, int length)
{
    QString out;
    out.reserve(length);
    // Steps coprime to the range: neighbouring rounds differ at every position.
    for (int i = 0; i < length; ++i)
        out += QChar(char16_t(0x4e00 + (uint(version) * 7919u + uint(i) * 31u) % 20000u));
    return out;
}

void VersionedSaves::applySettings(Settings &values, int version)
{
    values.X = 20 + version % 50;
    values.Y = 30 + version % 40;
    // The remainders keep the window within fixed bounds: round 100 gives a width of 643 and a
    // height of 467.
    values.Width = 640 + version % 97;
    values.Height = 420 + version % 53;
    values.QianMing = text(version, 2000);
    values.Zdname = progressName() + QString::number(version);
}

void VersionedSaves::applyRecords(TypingRecords &records, int version)
{
    records.replaceTotals(version, 2 * version, 3 * version, version + 0.5, version + 1);
    records.setAccount(QString::number(version), text(version + 3, 2000), QString::number(version * 31));
}

QByteArray VersionedSaves::logText(int version)
{
    // The test reads the number after "round " and compares the whole line with this text; round
    // 14 carries 5001 padding bytes.
    return "round " + QByteArray::number(version) + ' ' + QByteArray(5000 + version % 13, 'x');
}
