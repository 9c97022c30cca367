/*
 * Maps built-in skin labels to file stems and locates each skin's style sheet. Built-in sheets
 * come from the ":/qss/" resources, and user sheets come from "<dataFolder>/skin". builtIn() is
 * the single source for stems, the classic subset, label and stem lookups, and the exclusion of
 * built-in stems from the user list. isPlainName() gates every user stem before it becomes a path.
 */
#include "core/app/skincatalog.h"

#include <QDir>
#include <QHash>

const QList<QPair<QString, QString>> &SkinCatalog::builtIn()
{
    // Order matters: classicStems() takes the first seven entries, and label and stem lookups
    // return the first match.
    static const QList<QPair<QString, QString>> skins = {
        {QStringLiteral("白色"), QStringLiteral("white")},
        {QStringLiteral("银白色"), QStringLiteral("silverywhite")},
        {QStringLiteral("黑色"), QStringLiteral("black")},
        {QStringLiteral("褐色"), QStringLiteral("brown")},
        {QStringLiteral("蓝色"), QStringLiteral("blue")},
        {QStringLiteral("浅蓝色"), QStringLiteral("lightblue")},
        {QStringLiteral("灰色"), QStringLiteral("gray")},
        {QStringLiteral("深黑色"), QStringLiteral("darkblack")},
        {QStringLiteral("视频黑"), QStringLiteral("videoblack")},
        {QStringLiteral("黄色"), QStringLiteral("yellow")},
        {QStringLiteral("柔绿色"), QStringLiteral("softgreen")},
        {QStringLiteral("浅灰色"), QStringLiteral("lightgray")},
        {QStringLiteral("黑蓝色"), QStringLiteral("blackblue")},
        {QStringLiteral("深蓝色"), QStringLiteral("darkblue")},
        {QStringLiteral("白色扁平"), QStringLiteral("flatwhite")},
        {QStringLiteral("深灰色"), QStringLiteral("darkgray")},
        {QStringLiteral("PS黑色"), QStringLiteral("psblack")},
        {QStringLiteral("浅黑色"), QStringLiteral("lightblack")},
        {QStringLiteral("纯黑色"), QStringLiteral("pureblack")},
        {QStringLiteral("黑色扁平"), QStringLiteral("flatblack")},
        {QStringLiteral("紫色"), QStringLiteral("purple")},
        {QStringLiteral("蓝色扁平"), QStringLiteral("flatblue")},
        {QStringLiteral("浅褐色"), QStringLiteral("lightbrown")},
        {QStringLiteral("银色"), QStringLiteral("silvery")},
    };
    return skins;
}

QStringList SkinCatalog::builtInStems()
{
    QStringList stems;
    for (const auto &skin : builtIn())
        stems << skin.second;
    return stems;
}

QStringList SkinCatalog::classicStems()
{
    // Takes white, silverywhite, black, brown, blue, lightblue and gray; these are exactly the
    // seven stems titleGradient() knows.
    return builtInStems().mid(0, 7);
}

QStringList SkinCatalog::menuLabels()
{
    // Holds the same twenty-four labels as builtIn(), in the menu's own order.
    static const QStringList labels = {
        QStringLiteral("黑色"),     QStringLiteral("蓝色"),     QStringLiteral("褐色"),
        QStringLiteral("灰色"),     QStringLiteral("浅蓝色"),   QStringLiteral("PS黑色"),
        QStringLiteral("银白色"),   QStringLiteral("柔绿色"),   QStringLiteral("白色"),
        QStringLiteral("黄色"),     QStringLiteral("黑蓝色"),   QStringLiteral("深黑色"),
        QStringLiteral("深蓝色"),   QStringLiteral("深灰色"),   QStringLiteral("黑色扁平"),
        QStringLiteral("蓝色扁平"), QStringLiteral("白色扁平"), QStringLiteral("浅黑色"),
        QStringLiteral("浅褐色"),   QStringLiteral("浅灰色"),   QStringLiteral("纯黑色"),
        QStringLiteral("紫色"),     QStringLiteral("银色"),     QStringLiteral("视频黑"),
    };
    return labels;
}

QString SkinCatalog::stemForText(const QString &text)
{
    for (const auto &skin : builtIn()) {
        if (skin.first == text)
            return skin.second;
    }
    // Text that is not a built-in label passes through unchanged, so a user skin's menu text is
    // its stem.
    return text;
}

QString SkinCatalog::labelOf(const QString &stem)
{
    for (const auto &skin : builtIn()) {
        if (skin.second == stem)
            return skin.first;
    }
    // The inverse of stemForText(); an unknown stem is shown as itself.
    return stem;
}

QStringList SkinCatalog::userSkins(const QString &dataFolder)
{
    const QStringList files = QDir(dataFolder + QStringLiteral("/skin"))
                                  .entryList({QStringLiteral("*.css")}, QDir::Files | QDir::CaseSensitive,
                                             QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (QString name : files) {
        // Every ".css" occurrence is removed, not only the suffix. For example, "a.css.css"
        // becomes "a" and "Ocean.css" becomes "Ocean".
        name.remove(QStringLiteral(".css"));
        // Built-in stems are dropped, because sheetPath() would read their resource sheet and
        // never the user's file.
        if (!isBuiltIn(name) && isPlainName(name))
            names << name;
    }
    return names;
}

QString SkinCatalog::titleGradient(const QString &stem)
{
    static const QHash<QString, QPair<QString, QString>> gradients = {
        {QStringLiteral("white"), {QStringLiteral("#EEEEEE"), QStringLiteral("#E5E5E5")}},
        {QStringLiteral("silverywhite"), {QStringLiteral("#E1E4E6"), QStringLiteral("#CCD3D9")}},
        {QStringLiteral("black"), {QStringLiteral("#4D4D4D"), QStringLiteral("#292929")}},
        {QStringLiteral("brown"), {QStringLiteral("#667481"), QStringLiteral("#566373")}},
        {QStringLiteral("blue"), {QStringLiteral("#C0D3EB"), QStringLiteral("#BCCFE7")}},
        {QStringLiteral("lightblue"), {QStringLiteral("#DEF0FE"), QStringLiteral("#C0DEF6")}},
        {QStringLiteral("gray"), {QStringLiteral("#E4E4E4"), QStringLiteral("#A2A2A2")}},
    };
    const auto found = gradients.constFind(stem);
    if (found == gradients.constEnd())
        return QString();
    // For example, "black" gives stop:0 #4D4D4D and stop:1 #292929. Any stem outside the seven
    // yields an empty string.
    return QStringLiteral("background:qlineargradient(spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 %1,stop:1 %2);")
        .arg(found->first, found->second);
}

bool SkinCatalog::isPlainName(const QString &stem)
{
    // Rejects empty stems, both separators, any ".." (even inside a name like "a..b") and NUL
    // characters.
    return !stem.isEmpty() && !stem.contains(QLatin1Char('/')) && !stem.contains(QLatin1Char('\\')) &&
           !stem.contains(QLatin1String("..")) && !stem.contains(QChar(0));
}

QString SkinCatalog::sheetPath(const QString &stem, const QString &dataFolder)
{
    // Built-in stems are checked first, so a user file with a built-in stem never supplies the
    // sheet.
    if (builtInStems().contains(stem))
        return QStringLiteral(":/qss/") + stem + QStringLiteral(".css");
    // The stem names a file inside "skin/" and nothing else.
    if (!isPlainName(stem))
        return QString();
    // For example, stem "Ocean" with data folder "D" gives "D/skin/Ocean.css".
    return QStringLiteral("%1%2%3.css").arg(dataFolder, QStringLiteral("/skin/"), stem);
}
