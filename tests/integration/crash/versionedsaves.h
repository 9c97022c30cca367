// What the save driver writes in each round, so that the test can tell every version of every file.
#pragma once

#include <QByteArray>
#include <QString>

class Settings;
class TypingRecords;

/// Round v of the save driver gives each saved value a content that depends on v throughout and is
/// long enough to span several pages: a file mixing two rounds, or cut short, matches no round.
class VersionedSaves
{
public:
    /// The progress entry the driver saves, in the progress folder of the data folder.
    static QString progressName() { return QStringLiteral("练习"); }

    /// length Chinese characters that differ from round to round at every position.
    static QString text(int version, int length);

    /// Window place and size, the signature and the progress name of round v.
    static void applySettings(Settings &values, int version);
    /// Totals and the account of round v.
    static void applyRecords(TypingRecords &records, int version);
    static QString wrongCharacters(int version) { return text(version, 1500); }
    static QString slowCharacters(int version) { return text(version + 7, 1500); }
    static QString progressText(int version) { return text(version + 13, 3000); }
    static int progressTotal(int version) { return 3000 + version; }
    /// The text of round v's log line: "round <v> " and a padding of several kilobytes.
    static QByteArray logText(int version);
};
