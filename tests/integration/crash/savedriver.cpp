// Saves everything the program saves, round after round at full speed, with the program's own
// classes: the crash-safety test kills it at random moments and inspects what is left on disk.
//
//   mz_savedriver <first round>      (in the data folder; XDG_CONFIG_HOME holds the record store)
//
// Starts the way the program starts (log, settings, records, collections), writes "ready" to
// standard output, then per round v: settings, records, both collections, progress total and
// text, one log line; then writes "v". Standard output is unbuffered, so what the test reads
// after the kill is exactly the rounds that were complete.
#include "versionedsaves.h"

#include "core/app/atomicfile.h"
#include "core/app/datafolder.h"
#include "core/app/loghandler.h"
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/session/charactercollections.h"
#include "core/text/progressstore.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QSettings>

#include <cstdio>
#include <unistd.h>

namespace
{

void announce(const QByteArray &line)
{
    const QByteArray out = line + '\n';
    if (::write(STDOUT_FILENO, out.constData(), size_t(out.size())) != out.size())
        ::_exit(3);
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "save driver: %s failed\n", what);
    ::_exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool ok = false;
    const int first = args.value(1).toInt(&ok);
    if (!ok)
        fail("reading the first round");
    DataFolder::capture();
    LogHandler::install();
    loadSettings();
    const std::unique_ptr<QSettings> store = TypingRecords::openUserStore();
    TypingRecords records(*store);
    records.load(QDate::currentDate());
    records.releaseAbandonedLock();
    CharacterCollections collections;
    collections.load(QStringLiteral("."));
    const ProgressStore progress;
    if (!QDir().mkpath(progress.folder()))
        fail("making the progress folder");
    announce("ready");

    for (int v = first;; ++v) {
        VersionedSaves::applySettings(settings(), v);
        if (!saveSettings())
            fail("saving the settings");
        VersionedSaves::applyRecords(records, v);
        records.save();
        if (store->status() != QSettings::NoError)
            fail("saving the records");
        collections.setWrong(VersionedSaves::wrongCharacters(v));
        collections.setSlow(VersionedSaves::slowCharacters(v));
        collections.save(QStringLiteral("."));
        const QString name = VersionedSaves::progressName();
        if (!progress.writeTotal(name, VersionedSaves::progressTotal(v)))
            fail("saving the progress total");
        // As the publisher keeps the rest of its article.
        if (!AtomicFile::write(progress.textPath(name), VersionedSaves::progressText(v).toLocal8Bit()))
            fail("saving the progress text");
        qDebug("%s", VersionedSaves::logText(v).constData());
        announce(QByteArray::number(v));
    }
}
