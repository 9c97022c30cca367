/*
 * Copies a shipped data folder into a user folder while keeping the user's own changes. A manifest
 * in the user folder maps each relative path to the SHA-256 hex digest of the version last shipped
 * there, plus a stamp of names, sizes and times of the shipped files. seed() reads the manifest
 * first, because that fills stamp_. It then either returns at once or walks every shipped file,
 * sorting each into added, updated, kept or failed. It finally writes the manifest back.
 */
#include "core/app/shippeddataseeder.h"

#include "core/app/atomicfile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace
{

// Marks the one manifest line that holds the stamp instead of a "digest<TAB>path" entry.
const QByteArray kStampPrefix = QByteArrayLiteral("#stamp\t");

// Names, sizes and modification times of the shipped files: when they are what the last complete
// seeding saw, nothing can have changed for it, and no file needs to be read.
QByteArray stampOf(const QDir &shipped, const QStringList &files)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &relative : files) {
        const QFileInfo info(shipped.filePath(relative));
        // The files arrive sorted from seed(), so the same set of names, sizes and times always
        // gives the same stamp.
        hash.addData(relative.toUtf8() + '\t' + QByteArray::number(info.size()) + '\t' +
                     QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\n');
    }
    return hash.result().toHex();
}

QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

bool readWhole(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

} // namespace

QString ShippedDataSeeder::manifestName()
{
    return QStringLiteral(".shipped-files");
}

ShippedDataSeeder::ShippedDataSeeder(QString shippedFolder, QString userFolder)
    : shipped_(std::move(shippedFolder))
    , user_(std::move(userFolder))
{
}

ShippedDataSeeder::Report ShippedDataSeeder::seed()
{
    Report report;
    Manifest manifest = readManifest();
    const QDir shippedDir(shipped_);
    const QDir userDir(user_);
    userDir.mkpath(QStringLiteral("."));

    QStringList files;
    // Hidden files are included and symbolic links are left out; each path is made relative to the
    // shipped folder, so it also names the target inside the user folder.
    QDirIterator it(shipped_, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << shippedDir.relativeFilePath(it.next());
    std::sort(files.begin(), files.end());
    const QByteArray stamp = stampOf(shippedDir, files);
    // An empty manifest forces a full pass even if the stamps match. This covers a first run or a
    // manifest that could not be read.
    if (!manifest.isEmpty() && stamp_ == stamp)
        return report;

    for (const QString &relative : std::as_const(files)) {
        // A manifest file that lies inside the shipped folder is never copied over the user's own
        // manifest.
        if (relative == manifestName())
            continue;
        QByteArray shippedBytes;
        if (!readWhole(shippedDir.filePath(relative), shippedBytes)) {
            report.failures << relative;
            continue;
        }
        const QByteArray shippedDigest = digestOf(shippedBytes);
        const QString target = userDir.filePath(relative);
        const auto known = manifest.constFind(relative);

        QByteArray userBytes;
        const bool present = QFileInfo::exists(target);
        // A target that exists but cannot be read is kept and never overwritten.
        if (present && !readWhole(target, userBytes)) {
            ++report.kept; // unreadable: certainly not ours to replace
            continue;
        }
        const QByteArray userDigest = present ? digestOf(userBytes) : QByteArray();

        if (!present && known != manifest.constEnd()) {
            ++report.kept; // shipped before and deleted by the user
            continue;
        }
        // Identical content only records the digest; no counter changes.
        if (present && userDigest == shippedDigest) {
            manifest.insert(relative, shippedDigest); // already the current version
            continue;
        }
        // Replaced only when the user's file still matches the digest last shipped. For example,
        // manifest digest A, user file A, new shipped B: the file is replaced and counted as
        // updated. A user file with digest C is kept.
        const bool untouched = present && known != manifest.constEnd() && known.value() == userDigest;
        if (present && !untouched) {
            ++report.kept; // the user's own file, or one he edited
            continue;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!AtomicFile::write(target, shippedBytes)) {
            report.failures << relative;
            continue;
        }
        manifest.insert(relative, shippedDigest);
        // A file reaching this point was either absent and unknown, so added, or present and
        // untouched, so updated.
        present ? ++report.updated : ++report.added;
    }
    // The manifest is written even after failures, but without the stamp, so the next start does a
    // full pass again.
    if (!writeManifest(manifest, report.failures.isEmpty() ? stamp : QByteArray()))
        report.failures << manifestName();
    return report;
}

ShippedDataSeeder::Manifest ShippedDataSeeder::readManifest()
{
    Manifest manifest;
    stamp_.clear();
    QByteArray bytes;
    if (!readWhole(QDir(user_).filePath(manifestName()), bytes))
        return manifest;
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.startsWith(kStampPrefix)) {
            stamp_ = line.mid(kStampPrefix.size());
            continue;
        }
        const int tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        // The first tab splits the digest from the path. Lines with no tab, or a tab at position 0
        // (such as empty lines), are skipped.
        manifest.insert(QString::fromUtf8(line.mid(tab + 1)), line.left(tab));
    }
    return manifest;
}

bool ShippedDataSeeder::writeManifest(const Manifest &manifest, const QByteArray &stamp) const
{
    QStringList paths = manifest.keys();
    // Sorted paths make the manifest's bytes independent of QHash order.
    std::sort(paths.begin(), paths.end());
    QByteArray bytes;
    if (!stamp.isEmpty())
        bytes += kStampPrefix + stamp + '\n';
    for (const QString &path : std::as_const(paths))
        bytes += manifest.value(path) + '\t' + path.toUtf8() + '\n';
    return AtomicFile::write(QDir(user_).filePath(manifestName()), bytes);
}
