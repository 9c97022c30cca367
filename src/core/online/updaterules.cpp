/*
 * Builds the update texts and addresses from version strings, status codes and byte counts. It
 * keeps no state of its own; the window decides which one to call and when.
 */
#include "core/online/updaterules.h"

#include "core/app/appinfo.h"
#include "core/online/httpapi.h"
#include "core/online/webpages.h"

#include <QFileInfo>

QString UpdateRules::noticeText(const QString &programVersion, const QString &newestVersion,
                                const QString &newestTitle)
{
    // Plain text order is what the service's version names have always been compared by.
    if (!(programVersion < newestVersion))
        return QString();
    return QStringLiteral("版本更新啦，下载完整版 ") +
           QStringLiteral("<a href='%1'>%2</a>").arg(WebPages::fullPackage().toString(), newestTitle) +
           QStringLiteral(" 或点击 帮助→更新软件墨竹升级");
}

bool UpdateRules::isLatest(const QString &windowTitle, const QString &newestTitle)
{
    return windowTitle.simplified() == newestTitle.simplified();
}

QString UpdateRules::latestText()
{
    return QStringLiteral("当前已是最新版本，无需更新！");
}

QUrl UpdateRules::downloadUrl(int updateStatus, const QString &newestVersion)
{
    // Any status other than 1 falls back to the full package address.
    if (updateStatus != 1)
        return WebPages::fullPackage();
    // TolerantMode lets the non-ASCII characters of the product name and the version into the URL,
    // which then encodes them.
    return QUrl(HttpAPI::siteRoot() + QLatin1Char('/') + AppInfo::productName() + newestVersion +
                    QStringLiteral(".exe"),
                QUrl::TolerantMode);
}

QString UpdateRules::manifestKey(const QUrl &url)
{
    // The path is decoded, so a percent-encoded address and its plain form give the same key.
    return url.path(QUrl::FullyDecoded);
}

QString UpdateRules::fileName(const QUrl &url)
{
    // A path ending in "/" has no last component, so the name is empty, and UpdateDownload::start
    // refuses it.
    return QFileInfo(url.path(QUrl::FullyDecoded)).fileName();
}

QString UpdateRules::progressText(qint64 received, qint64 total)
{
    // A total of 0 or -1 (unknown size) gives no text instead of dividing by zero. Example: 512 of
    // 2048 bytes gives "25.00%".
    if (total <= 0)
        return QString();
    return QStringLiteral("下载进度：") + QString::number(double(received) / double(total) * 100.0, 'f', 2) +
           QLatin1Char('%');
}

QString UpdateRules::completeText()
{
    return QStringLiteral("下载完成");
}

QString UpdateRules::successText(int updateStatus, const QString &newestTitle)
{
    if (updateStatus == 1)
        return QStringLiteral("下载成功，请重启软件目录下") + newestTitle + QStringLiteral(".exe");
    return QStringLiteral("下载成功，请解压软件目录下mz.7z文件");
}

QString UpdateRules::failureText()
{
    return QStringLiteral("下载失败，文件不完整或校验未通过，已删除，请稍后重试");
}

QString UpdateRules::forcedQuestion()
{
    return QStringLiteral("版本更新啦！是否下载最新版本？");
}

QString UpdateRules::forcedInfo()
{
    return QStringLiteral("旧版本已不再推荐使用，请下载最新版本");
}

QString UpdateRules::downloadAddressText(const QDate &today)
{
    // Counts the days from a fixed start date; a today before that date gives a negative count.
    const qint64 days = QDate(2014, 12, 1).daysTo(today);
    return QStringLiteral("<a href='%1'>墨竹跟打器</a>从2014/12/1至今已经更新<font color='red';><b>")
               .arg(WebPages::fullPackage().toString()) +
           QString::number(days) + QStringLiteral("</b></font>天");
}
