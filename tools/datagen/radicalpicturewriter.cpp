/*
 * Reads the radical chart, draws each radical once with RadicalPainter and saves that picture into
 * every set folder it belongs to, under <outDir>/<folder>/<edition>/<set>/. Each file is judged
 * stale on its own against the chart and the extra inputs, and a radical is drawn only when at
 * least one of its files is stale. The first failure (chart, font, picture or save) ends the run
 * with error set, and files saved before it stay. counts is reset, then filled as the loop runs.
 */
#include "datagen/radicalpicturewriter.h"

#include "datagen/datagenerator.h"
#include "datagen/radicalchart.h"
#include "datagen/radicalpainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

namespace
{

// Follows the same pattern as the text files: create the folder, write into a QSaveFile, and
// commit only after the PNG has been encoded.
bool savePng(const QImage &image, const QString &path, QString &error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("cannot create the folder of %1").arg(path);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool RadicalPictureWriter::write(const QString &chartPath, const QStringList &inputs, const QString &outDir,
                                 Counts &counts, QString &error)
{
    // Tested first because the fonts need a QGuiApplication; with a plain QCoreApplication the run
    // fails here, before any file is read.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        error = QStringLiteral("the radical pictures need a QGuiApplication for their fonts");
        return false;
    }
    QFile file(chartPath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(chartPath, file.errorString());
        return false;
    }
    const RadicalChart::Result chart = RadicalChart::read(file);
    // A chart with no radicals is also an error, so an empty chart never counts as success.
    if (!chart.error.isEmpty() || chart.radicals.isEmpty()) {
        error = QStringLiteral("%1: %2").arg(chartPath, chart.error.isEmpty() ? QStringLiteral("no radicals")
                                                                              : chart.error);
        return false;
    }

    const RadicalPainter painter;
    // Fails when the resolved family lacks "CJK", and also when the name is empty because no font
    // was found.
    if (!painter.familyName().contains(QStringLiteral("CJK"))) {
        error = QStringLiteral("no Noto CJK font (fonts-noto-cjk) for the radical pictures");
        return false;
    }
    // The full set comes first; inSet then picks which of these folders each radical goes into.
    const QStringList sets = QStringList{RadicalChart::allSet()} + RadicalChart::setNames();
    const QStringList sources = QStringList{chartPath} + inputs;
    const QDir root(QDir(outDir).filePath(folder()));
    counts = Counts();
    for (const Radical &radical : chart.radicals) {
        ++counts.radicals;
        (radical.host.isEmpty() ? counts.fromGlyph : counts.fromHost) += 1;
        QStringList stale;
        for (const QString &set : sets) {
            const QString path = root.filePath(radical.edition + QLatin1Char('/') + set + QLatin1Char('/') +
                                               radical.fileName());
            if (RadicalChart::inSet(radical, set) && !DataGenerator::isUpToDate(path, sources))
                stale << path;
        }
        if (stale.isEmpty())
            continue;
        // Drawn once and shared by all of the radical's stale paths.
        const RadicalPainter::Picture picture = painter.draw(radical);
        // A radical with no glyph is reported directly; any other picture must pass check.
        const QString problem = picture.source == RadicalPainter::Source::Missing
                                    ? QStringLiteral("the font has no glyph for it")
                                    : painter.check(picture.image);
        if (!problem.isEmpty()) {
            error = QStringLiteral("radical %1 (%2, key %3): %4")
                        .arg(radical.text, radical.edition, radical.key, problem);
            return false;
        }
        for (const QString &path : stale) {
            if (!savePng(picture.image, path, error))
                return false;
            // Counts files, not radicals. Example: a key-name radical on key g lies in 全部字根, 横区
            // and 键名字根, so it can add three.
            ++counts.written;
        }
    }
    return true;
}
