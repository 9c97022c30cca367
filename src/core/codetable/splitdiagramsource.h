// Where the split diagram of a character comes from: a local picture pack or the web service.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

/// Names of the split-diagram pictures of an edition ("86", "98"). Edition "86" has GIF pictures,
/// every other edition JPEG ones, as the service serves them.
class SplitDiagramSource
{
public:
    /// "gif" for edition "86", else "jpg".
    static QString extension(const QString &edition);
    /// The image format name for decoding a download: "GIF" for edition "86", else "JPG".
    static QByteArray downloadFormat(const QString &edition);
    /// The picture pack file relative to folder (the code table folder): folder + "/" + edition + ".rcc".
    static QString packPath(const QString &folder, const QString &edition);
    /// The picture inside a registered pack: ":" + edition + "cf/" + character + "." + extension.
    static QString resourcePath(const QString &edition, const QString &character);
    /// The picture on the web service: base + "/Public/Cf/86cf/<character>.gif" for edition "86",
    /// base + "/Public/Cf/98cf/<character>.jpg" otherwise. The character is percent-encoded, so a
    /// "?", "#" or "/" stays part of the file name.
    static QUrl webUrl(const QString &base, const QString &edition, const QString &character);
};
