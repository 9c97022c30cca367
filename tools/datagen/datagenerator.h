// Writes the program's data files into a folder: the code table, the input method table, the articles
// and the radical pictures.
#pragma once

#include <QString>
#include <QStringList>

/// Generates, relative to an output folder, "编码文件/86.txt" and "mb/五笔.txt" from the Rime wubi86
/// dictionary and "文章/<title>.txt" from the fortune files. All files are UTF-8 without byte-order mark
/// and with LF line ends, which is what the program's readers decode on Linux. An output that exists and
/// is not older than its sources is left alone. With a radical chart it also draws "字根/" (see
/// RadicalPictureWriter), which needs a QGuiApplication.
class DataGenerator
{
public:
    struct Sources {
        QString wubiDict = QStringLiteral("/usr/share/rime-data/wubi86.dict.yaml");
        QStringList fortunes = {QStringLiteral("/usr/share/games/fortunes/tang300"),
                                QStringLiteral("/usr/share/games/fortunes/song100")};
        /// The radical chart of both editions; empty: no radical pictures.
        QString radicalChart;
        /// Further inputs of every output, such as the generator program itself.
        QStringList extra;
    };

    struct Result {
        bool ok = false;
        /// One line telling what was written and what was up to date.
        QString summary;
        QString error;
    };

    static QString codeTablePath() { return QStringLiteral("编码文件/86.txt"); }
    static QString inputTablePath() { return QStringLiteral("mb/五笔.txt"); }
    static QString articleFolder() { return QStringLiteral("文章"); }

    explicit DataGenerator(Sources sources);

    /// Writes the stale outputs under outDir, creating the folders it needs. Fails when a source cannot
    /// be read or yields nothing, or when a file cannot be written; files already written stay.
    Result generate(const QString &outDir) const;

    /// Writes the GB 2312 hanzi (GbCharacters) to path as one UTF-8 line without line end.
    static Result writeCommonCharacters(const QString &path);

    /// True when output exists and none of inputs is newer; false when an input is missing.
    static bool isUpToDate(const QString &output, const QStringList &inputs);

private:
    bool writeTables(const QString &outDir, QStringList &summary, QString &error) const;
    bool writeArticles(const QString &outDir, QStringList &summary, QString &error) const;
    bool writeRadicals(const QString &outDir, QStringList &summary, QString &error) const;

    Sources m_sources;
};
