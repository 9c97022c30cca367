// mz-datagen: writes the program's data files from installed Debian packages.
//   mz-datagen --out <folder>   编码文件/86.txt, mb/五笔.txt, 文章/*.txt and 字根/ under <folder>
//   mz-datagen --gb <file>      the common-character list of the split-diagram window

#include "datagen/datagenerator.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The radical pictures are drawn with fonts, which need a GUI application; nothing is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mz-datagen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the data files of 墨竹跟打器."));
    parser.addHelpOption();
    const QCommandLineOption out(
        QStringLiteral("out"),
        QStringLiteral("Writes 编码文件/86.txt, mb/五笔.txt, 文章/ and 字根/ into <folder>."),
        QStringLiteral("folder"));
    const QCommandLineOption gb(QStringLiteral("gb"),
                                QStringLiteral("Writes the GB 2312 hanzi list to <file>."),
                                QStringLiteral("file"));
    DataGenerator::Sources sources;
    const QCommandLineOption dict(QStringLiteral("dict"),
                                  QStringLiteral("The Rime wubi86 dictionary to read."),
                                  QStringLiteral("file"), sources.wubiDict);
    const QCommandLineOption fortune(
        QStringLiteral("fortune"),
        QStringLiteral("A fortune file to read (repeatable; default tang300 and song100)."),
        QStringLiteral("file"));
    const QCommandLineOption radicals(QStringLiteral("radicals"),
                                      QStringLiteral("The radical chart to draw (empty: no pictures)."),
                                      QStringLiteral("file"), QStringLiteral(MZ_RADICAL_CHART));
    parser.addOptions({out, gb, dict, fortune, radicals});
    parser.process(app);

    QTextStream console(stdout);
    QTextStream errors(stderr);
    if (!parser.isSet(out) && !parser.isSet(gb)) {
        errors << "mz-datagen: give --out <folder> or --gb <file> (see --help)\n";
        return 2;
    }

    if (parser.isSet(gb)) {
        const DataGenerator::Result result = DataGenerator::writeCommonCharacters(parser.value(gb));
        if (!result.ok) {
            errors << "mz-datagen: " << result.error << '\n';
            return 1;
        }
        console << "mz-datagen: " << result.summary << '\n';
    }

    if (parser.isSet(out)) {
        sources.wubiDict = parser.value(dict);
        sources.radicalChart = parser.value(radicals);
        if (parser.isSet(fortune))
            sources.fortunes = parser.values(fortune);
        // A rebuilt generator may write differently, so it counts as a source of every file.
        sources.extra << QCoreApplication::applicationFilePath();
        const DataGenerator::Result result = DataGenerator(sources).generate(parser.value(out));
        if (!result.ok) {
            errors << "mz-datagen: " << result.error << '\n';
            return 1;
        }
        console << "mz-datagen: " << result.summary << " in " << parser.value(out) << '\n';
    }
    return 0;
}
