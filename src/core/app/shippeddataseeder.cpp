#include "core/app/shippeddataseeder.h"

#include "core/app/atomicfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace
{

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
    QDirIterator it(shipped_, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << shippedDir.relativeFilePath(it.next());
    std::sort(files.begin(), files.end());

    for (const QString &relative : std::as_const(files)) {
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
        if (present && !readWhole(target, userBytes)) {
            ++report.kept; // unreadable: certainly not ours to replace
            continue;
        }
        const QByteArray userDigest = present ? digestOf(userBytes) : QByteArray();

        if (!present && known != manifest.constEnd()) {
            ++report.kept; // shipped before and deleted by the user
            continue;
        }
        if (present && userDigest == shippedDigest) {
            manifest.insert(relative, shippedDigest); // already the current version
            continue;
        }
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
        present ? ++report.updated : ++report.added;
    }
    if (!writeManifest(manifest))
        report.failures << manifestName();
    return report;
}

ShippedDataSeeder::Manifest ShippedDataSeeder::readManifest() const
{
    Manifest manifest;
    QByteArray bytes;
    if (!readWhole(QDir(user_).filePath(manifestName()), bytes))
        return manifest;
    for (const QByteArray &line : bytes.split('\n')) {
        const int tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        manifest.insert(QString::fromUtf8(line.mid(tab + 1)), line.left(tab));
    }
    return manifest;
}

bool ShippedDataSeeder::writeManifest(const Manifest &manifest) const
{
    QStringList paths = manifest.keys();
    std::sort(paths.begin(), paths.end());
    QByteArray bytes;
    for (const QString &path : std::as_const(paths))
        bytes += manifest.value(path) + '\t' + path.toUtf8() + '\n';
    return AtomicFile::write(QDir(user_).filePath(manifestName()), bytes);
}
