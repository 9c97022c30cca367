#include "core/app/skincatalog.h"

const QList<QPair<QString, QString>> &SkinCatalog::builtIn()
{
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
    return builtInStems().mid(0, 7);
}

QString SkinCatalog::sheetPath(const QString &stem, const QString &dataFolder)
{
    if (builtInStems().contains(stem))
        return QStringLiteral(":/qss/") + stem + QStringLiteral(".css");
    // The stem names a file inside "skin/" and nothing else.
    if (stem.isEmpty() || stem.contains(QLatin1Char('/')) || stem.contains(QLatin1Char('\\')) ||
        stem.contains(QLatin1String("..")))
        return QString();
    return QStringLiteral("%1%2%3.css").arg(dataFolder, QStringLiteral("/skin/"), stem);
}
