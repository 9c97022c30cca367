/*
 * Builds browser addresses for the service's pages: signed ones append "?" and myApp::signParams()
 * to the base URL plus path, bare ones do not, and the site-root addresses come from
 * HttpAPI::siteRoot(). open chooses between signed, bare and a refusal text by login state, and
 * configured turns a settings value into an absolute URL.
 */
#include "core/online/webpages.h"

#include "core/app/settingsstore.h"
#include "core/online/httpapi.h"
#include "core/online/myapp.h"
#include "core/online/onlinevalues.h"

QString WebPages::loginFirstText()
{
    return QStringLiteral("请先登录！（软件最大化后点击顶部菜单右侧登录按钮）");
}

QString WebPages::notOpenText()
{
    return QStringLiteral("该版本暂未开放！");
}

QString WebPages::signedPageUrl(const QString &path)
{
    return HttpAPI::baseUrl() + path + QLatin1Char('?') + myApp::signParams();
}

WebPages::Target WebPages::open(const QString &path, bool loggedInOnly)
{
    Target target;
    // Once logged in, the page is always signed, whatever loggedInOnly says.
    if (onlineValues().loggedIn())
        target.url = QUrl(signedPageUrl(path), QUrl::TolerantMode);
    else if (loggedInOnly)
        target.error = loginFirstText();
    else
        target.url = bare(path);
    return target;
}

QUrl WebPages::registration()
{
    return QUrl(HttpAPI::siteRoot(), QUrl::TolerantMode);
}

QUrl WebPages::androidPackage()
{
    return QUrl(HttpAPI::siteRoot() + QStringLiteral("/mz.apk"), QUrl::TolerantMode);
}

QUrl WebPages::fullPackage()
{
    return QUrl(HttpAPI::siteRoot() + QStringLiteral("/mz.7z"), QUrl::TolerantMode);
}

QUrl WebPages::bare(const QString &path)
{
    return QUrl(HttpAPI::baseUrl() + path, QUrl::TolerantMode);
}

QUrl WebPages::configured(const QString &address, const QString &builtIn)
{
    // A value missing from an older settings file reads as empty.
    const QString text = address.trimmed().isEmpty() ? builtIn : address.trimmed();
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isRelative())
        return url;
    // The trailing "/" makes a relative value land below the root's last path segment instead of
    // replacing it, as plain URL resolution would.
    return QUrl(HttpAPI::siteRoot() + QLatin1Char('/'), QUrl::TolerantMode).resolved(url);
}

QUrl WebPages::forum()
{
    // A default-constructed Settings supplies the key's built-in default for an empty value.
    return configured(settings().ForumUrl, Settings().ForumUrl);
}

QUrl WebPages::tutorial()
{
    return configured(settings().TutorialUrl, Settings().TutorialUrl);
}
