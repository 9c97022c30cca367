// The skins that ship inside the program, and the user's own beside them.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

/// Built-in skins as (label, stem) pairs; the first seven are the classic family.
class SkinCatalog
{
public:
    static const QList<QPair<QString, QString>> &builtIn();
    static QStringList builtInStems();
    static QStringList classicStems();
    static bool isBuiltIn(const QString &stem) { return builtInStems().contains(stem); }
    static bool isClassic(const QString &stem) { return classicStems().contains(stem); }

    /// The labels of the built-in skins in the order the skin menu lists them.
    static QStringList menuLabels();
    /// The stem a menu text selects: a built-in label gives its stem, any other text is the stem itself.
    static QString stemForText(const QString &text);
    /// The menu label of a stem: a built-in skin's label, otherwise the stem.
    static QString labelOf(const QString &stem);

    /// The user skins of "<dataFolder>/skin": the "*.css" files sorted by name ignoring case, each
    /// name without any ".css", leaving out built-in stems and names that are no plain file name.
    /// Only the lower-case extension counts: the sheet is read back as "<stem>.css".
    static QStringList userSkins(const QString &dataFolder);

    /// The title-bar gradient of a classic skin ("background:qlineargradient(...);"), empty for others.
    static QString titleGradient(const QString &stem);

    /// Where a skin's sheet is read from: ":/qss/<stem>.css" for a built-in skin, otherwise
    /// "<dataFolder>/skin/<stem>.css". A stem that would leave the folder yields an empty path.
    static QString sheetPath(const QString &stem, const QString &dataFolder);

    /// True when a stem names a file inside "skin/" and nothing else.
    static bool isPlainName(const QString &stem);
};
