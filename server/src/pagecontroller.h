// The site's pages: registration, rankings, records, chat, battles, tasks, help posts and the help
// pages of the program's 帮助 menu.
#pragma once

#include "useraccount.h"

#include <QString>

namespace httplib
{
struct Request;
}

class HtmlPage;
class ServiceContext;

/// Renders the pages the program opens in the browser. A page knows its visitor from the signed
/// query (from, timestamp, token, version, sign); further query pairs after it are unsigned.
class PageController
{
public:
    struct Page {
        int status = 200;
        QString body;
        QString contentType = QStringLiteral("text/html; charset=utf-8");
        QString fileName; ///< set for a download
        QString redirect;
    };

    explicit PageController(ServiceContext &context);
    Page render(const httplib::Request &req);

private:
    UserAccount visitor(const httplib::Request &req) const;
    Page registration(const httplib::Request &req);
    Page home(const UserAccount &user);
    Page overview();
    Page competitionRank(int kind, const QString &groupNumber, int period);
    Page titleRank(const QString &title, const QString &order);
    Page records(const UserAccount &user);
    Page recordsCsv(const UserAccount &user);
    Page chat();
    Page battle(const UserAccount &user);
    Page tasks(const UserAccount &user);
    Page activity();
    Page skins();
    Page music(const httplib::Request &req, const UserAccount &user);
    Page chooseMusic(const httplib::Request &req);
    Page post(const QString &id);
    Page officialGroup();
    Page forum();
    Page tutorial();
    static Page html(const HtmlPage &page, int status = 200);
    static Page loginRequired();

    ServiceContext &m_ctx;
};
