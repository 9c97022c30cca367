/*
 * Turns the wubi dictionary, the fortune files and an optional radical chart into the program's
 * data files under one output folder. generate runs three stages in order: the tables, then the
 * articles, then the radicals, but the radicals only when a chart path is given. Each stage
 * appends its line to a shared summary list and, on failure, fills the shared error string. Every
 * output is first tested with isUpToDate, so a rerun with unchanged inputs writes nothing. All
 * text outputs go through writeFile, which encodes UTF-8 into a QSaveFile.
 */
#include "datagen/datagenerator.h"

#include "datagen/articlenamer.h"
#include "datagen/articleparser.h"
#include "datagen/codetablewriter.h"
#include "datagen/fortunereader.h"
#include "datagen/gbcharacters.h"
#include "datagen/inputtablewriter.h"
#include "datagen/radicalpicturewriter.h"
#include "datagen/rimedictreader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <functional>
#include <utility>

namespace
{

// Writes through a temporary file so an interrupted run never leaves a half file that looks up to date.
bool writeFile(const QString &path, const std::function<void(QTextStream &)> &fill, QString &error)
{
    // mkpath also returns true when the folder already exists, so this fails only when the folder
    // cannot be made.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("cannot create the folder of %1").arg(path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // setCodec fixes the output at UTF-8 whatever the locale, and QTextStream writes no byte-order
    // mark unless asked to.
    QTextStream out(&file);
    out.setCodec("UTF-8");
    fill(out);
    // Flushing first lets a failed write show in status(); when status is bad, the || skips
    // commit, and the QSaveFile drops its temporary file, so the old output stays as it was.
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

DataGenerator::DataGenerator(Sources sources)
    : m_sources(std::move(sources))
{
}

// Compares modification times, and an output as new as its inputs counts as current. Example: an
// output from 10:00 with an input from 10:05 gives false. An empty inputs list leaves only the
// existence test.
bool DataGenerator::isUpToDate(const QString &output, const QStringList &inputs)
{
    const QFileInfo target(output);
    if (!target.exists())
        return false;
    for (const QString &input : inputs) {
        const QFileInfo source(input);
        if (!source.exists() || source.lastModified() > target.lastModified())
            return false;
    }
    return true;
}

DataGenerator::Result DataGenerator::generate(const QString &outDir) const
{
    Result result;
    QStringList summary;
    // The && chain stops at the first failing stage, so error holds that stage's message and later
    // stages never run. An empty radicalChart makes the last term true without drawing anything.
    result.ok = writeTables(outDir, summary, result.error) && writeArticles(outDir, summary, result.error) &&
                (m_sources.radicalChart.isEmpty() || writeRadicals(outDir, summary, result.error));
    // Joined on failure too, so the summary still lists the stages that finished before the error.
    result.summary = summary.join(QStringLiteral(", "));
    return result;
}

bool DataGenerator::writeTables(const QString &outDir, QStringList &summary, QString &error) const
{
    const QDir dir(outDir);
    const QString codeTable = dir.filePath(codeTablePath());
    const QString inputTable = dir.filePath(inputTablePath());
    const QStringList inputs = QStringList{m_sources.wubiDict} + m_sources.extra;
    // The two tables share one parse of the dictionary, so both are rewritten when either is
    // stale.
    if (isUpToDate(codeTable, inputs) && isUpToDate(inputTable, inputs)) {
        summary << codeTablePath() + QStringLiteral(" up to date")
                << inputTablePath() + QStringLiteral(" up to date");
        return true;
    }

    QFile dict(m_sources.wubiDict);
    if (!dict.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(m_sources.wubiDict, dict.errorString());
        return false;
    }
    const QVector<DictEntry> entries = RimeDictReader::read(dict);
    // An empty parse is an error, so a wrong or unreadable dictionary never replaces good tables
    // with empty ones.
    if (entries.isEmpty()) {
        error = QStringLiteral("no entries in %1").arg(m_sources.wubiDict);
        return false;
    }

    // lines is shared by both lambdas; each one sets it before its own summary line reads it.
    int lines = 0;
    const QVector<DictEntry> codeEntries = CodeTableWriter::arrange(entries);
    if (!writeFile(
            codeTable, [&](QTextStream &out) { lines = CodeTableWriter::write(codeEntries, out); }, error))
        return false;
    summary << QStringLiteral("%1 %2 lines").arg(codeTablePath()).arg(lines);

    const QVector<DictEntry> inputEntries = InputTableWriter::arrange(entries);
    if (!writeFile(
            inputTable, [&](QTextStream &out) { lines = InputTableWriter::write(inputEntries, out); }, error))
        return false;
    summary << QStringLiteral("%1 %2 lines").arg(inputTablePath()).arg(lines);
    return true;
}

bool DataGenerator::writeArticles(const QString &outDir, QStringList &summary, QString &error) const
{
    // Every fortune file is parsed on each run, even when all articles are current, because the
    // file names come from the full article list.
    QVector<Article> articles;
    for (const QString &path : m_sources.fortunes) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return false;
        }
        for (const QString &entry : FortuneReader::read(file)) {
            const Article article = ArticleParser::parse(entry);
            // Entries whose parsed text is empty are dropped, so no empty article file is written.
            if (!article.text.isEmpty())
                articles << article;
        }
    }
    if (articles.isEmpty()) {
        error = QStringLiteral("no articles in %1").arg(m_sources.fortunes.join(QStringLiteral(", ")));
        return false;
    }

    // The loop below looks up names by each article's position, so it relies on one name per
    // article, in the same order.
    const QStringList names = ArticleNamer::fileNames(articles);
    const QStringList inputs = m_sources.fortunes + m_sources.extra;
    const QDir dir(QDir(outDir).filePath(articleFolder()));
    int written = 0;
    for (int i = 0; i < articles.size(); ++i) {
        const QString path = dir.filePath(names.at(i) + QStringLiteral(".txt"));
        // Each article is tested on its own, so after an interrupted run only the missing or stale
        // files are rewritten.
        if (isUpToDate(path, inputs))
            continue;
        const QString &text = articles.at(i).text;
        if (!writeFile(
                path, [&text](QTextStream &out) { out << text; }, error))
            return false;
        ++written;
    }
    // written counts only the files rewritten in this run; zero means every article was current.
    if (written == 0)
        summary << QStringLiteral("%1/ %2 articles up to date").arg(articleFolder()).arg(articles.size());
    else
        summary << QStringLiteral("%1/ %2 articles (%3 written)")
                       .arg(articleFolder())
                       .arg(articles.size())
                       .arg(written);
    return true;
}

bool DataGenerator::writeRadicals(const QString &outDir, QStringList &summary, QString &error) const
{
    RadicalPictureWriter::Counts counts;
    // RadicalPictureWriter does its own staleness tests and counting; this method only formats the
    // counts.
    if (!RadicalPictureWriter::write(m_sources.radicalChart, m_sources.extra, outDir, counts, error))
        return false;
    const QString folder = RadicalPictureWriter::folder();
    if (counts.written == 0)
        summary << QStringLiteral("%1/ %2 radicals up to date").arg(folder).arg(counts.radicals);
    else
        summary << QStringLiteral("%1/ %2 radicals, %3 drawn from a host character (%4 pictures written)")
                       .arg(folder)
                       .arg(counts.radicals)
                       .arg(counts.fromHost)
                       .arg(counts.written);
    return true;
}

// Static, so it needs no Sources; it rewrites path every time, with no up-to-date test.
DataGenerator::Result DataGenerator::writeCommonCharacters(const QString &path)
{
    Result result;
    const QString characters = GbCharacters::hanzi();
    // An empty string stands for the absent codec, and it is reported as an error instead of being
    // written as an empty file.
    if (characters.isEmpty()) {
        result.error = QStringLiteral("Qt has no GB2312 codec");
        return result;
    }
    result.ok = writeFile(
        path, [&characters](QTextStream &out) { out << characters; }, result.error);
    if (result.ok)
        result.summary = QStringLiteral("%1 %2 characters").arg(path).arg(characters.size());
    return result;
}
