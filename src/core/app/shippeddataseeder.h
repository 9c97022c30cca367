// Fills a user's data folder from the data the program ships, never overwriting what he changed.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

/// Copies the shipped files into the user's folder. A manifest in the user's folder remembers the
/// digest of every file as it was shipped, so an upgrade can tell the files the user left alone
/// (replaced by the new version) from those he edited or deleted (kept as he left them). When the
/// shipped files are unchanged since the last complete seeding, nothing is read at all: the
/// program starts without reading its whole shipped data every time.
class ShippedDataSeeder
{
public:
    struct Report {
        int added = 0;        // new to the user's folder
        int updated = 0;      // unchanged by the user, replaced by a newer shipped version
        int kept = 0;         // changed or deleted by the user, left alone
        QStringList failures; // files that could not be written (the rest went on)
    };

    /// The manifest's name inside the user's folder.
    static QString manifestName();

    ShippedDataSeeder(QString shippedFolder, QString userFolder);

    Report seed();

private:
    using Manifest = QHash<QString, QByteArray>; // relative path -> SHA-256 (hex) as shipped

    /// Also reads the stamp of the shipped files the last complete seeding saw.
    Manifest readManifest();
    /// `stamp` is written only when the seeding completed; empty leaves it out.
    bool writeManifest(const Manifest &manifest, const QByteArray &stamp) const;

    QString shipped_;
    QString user_;
    QByteArray stamp_;
};
