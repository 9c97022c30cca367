// The texts and addresses of the program update: notice, forced update, download and download address.
#pragma once

#include <QDate>
#include <QString>
#include <QUrl>

/// Pure rules; the window shows what they return.
class UpdateRules
{
public:
    /// The stay-on title notice when programVersion sorts before newestVersion as plain text (so "v1.68"
    /// is older than "v1.7" but newer than "v1.100"); empty when the newest version is equal or older.
    static QString noticeText(const QString &programVersion, const QString &newestVersion,
                              const QString &newestTitle);

    /// True when both titles are equal after whitespace simplification: nothing to update.
    static bool isLatest(const QString &windowTitle, const QString &newestTitle);
    /// "当前已是最新版本，无需更新！"
    static QString latestText();

    /// The program file "/墨竹跟打器<newest>.exe" when updateStatus is 1, else the full package "/mz.7z".
    static QUrl downloadUrl(int updateStatus, const QString &newestVersion);
    /// The decoded path of url, the key of the service's download list ("/mz.7z").
    static QString manifestKey(const QUrl &url);
    /// The last component of url's decoded path ("mz.7z"); empty when the path names no file.
    static QString fileName(const QUrl &url);

    /// "下载进度：" + received ÷ total × 100 in two decimals + "%"; empty while the total is unknown.
    static QString progressText(qint64 received, qint64 total);
    /// "下载完成"
    static QString completeText();
    /// The question after a checked download: restart with the program file, or unpack the package.
    static QString successText(int updateStatus, const QString &newestTitle);
    /// A download that failed or did not match the announced size and SHA-256.
    static QString failureText();

    /// Forced update question "版本更新啦！是否下载最新版本？".
    static QString forcedQuestion();
    /// Forced update answer other than 是: "旧版本已不再推荐使用，请下载最新版本".
    static QString forcedInfo();

    /// The 下载地址 box text with the days from 2014-12-01 to today.
    static QString downloadAddressText(const QDate &today);
};
