// The program's fixed names, version and release.
#pragma once

#include <QString>

/// Process-wide constants of the program.
class AppInfo
{
public:
    /// Application name, also the name of the single-instance token.
    static QString name() { return QStringLiteral("MZ"); }
    static QString version() { return QStringLiteral("V201505"); }
    /// The bare product name shown in the title label.
    static QString productName() { return QStringLiteral("墨竹跟打器"); }
    static QString release() { return QStringLiteral("v1.68"); }
    static QString releaseDate() { return QStringLiteral("2021-04-27"); }
    /// Product name immediately followed by the release: "墨竹跟打器v1.68".
    static QString programTitle() { return productName() + release(); }
};
