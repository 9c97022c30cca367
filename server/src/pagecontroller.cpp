/*
 * Builds the service's web pages, plus one CSV export, from the shared service context. `render`
 * normalises the request path and picks one handler; each handler reads accounts, texts, results,
 * downloads or music through `m_ctx`, fills an `HtmlPage`, and `html` turns it into a `Page` with
 * a status. A visitor is identified only by signed query pairs that `visitor` checks, so handlers
 * that need a user either answer through `loginRequired` or show a guest view. All times are shown
 * at a fixed UTC+8 offset, whatever the server's own time zone.
 */
#include "pagecontroller.h"

#include "clock.h"
#include "formdecoder.h"
#include "htmlpage.h"
#include "servicecontext.h"

#include <QDateTime>
#include <QDir>
#include <QUrl>
#include <QVector>
#include <httplib.h>

namespace
{

// Returns the decoded query or form value named `name`, or an empty string when the request lacks
// it, as httplib's `get_param_value` does for missing keys.
QString param(const httplib::Request &req, const char *name)
{
    return QString::fromStdString(req.get_param_value(name));
}

// Uses a fixed offset of 8 × 3600 = 28800 seconds from UTC, so the output does not depend on the
// host's local zone; for example 0 becomes "1970-01-01 08:00".
QString when(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, Qt::OffsetFromUTC, 8 * 3600)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

// Always two decimals, e.g. 123.456 becomes "123.46" and 80 becomes "80.00".
QString fixed(double v)
{
    return QString::number(v, 'f', 2);
}

/// One ranking row per user: place, name, speed, keystroke rate, code length, characters, uploads, time.
QVector<QStringList> rankRows(const QVector<ResultEntry> &ranking)
{
    QVector<QStringList> rows;
    // Places follow the order in which `ranking` arrives, starting at 1; entries with equal values
    // still get consecutive, distinct places.
    int place = 0;
    for (const ResultEntry &e : ranking)
        rows.append({QString::number(++place), e.username, fixed(e.speed), fixed(e.keystrokes),
                     fixed(e.maChang), QString::number(e.wordNum), QString::number(e.uploads),
                     when(e.createdAt)});
    return rows;
}

// Shared by every ranking table; the order must stay in step with the cells that `rankRows`
// appends.
const QStringList rankHeaders = {QStringLiteral("名次"),     QStringLiteral("用户"), QStringLiteral("速度"),
                                 QStringLiteral("击键"),     QStringLiteral("码长"), QStringLiteral("字数"),
                                 QStringLiteral("上传次数"), QStringLiteral("时间")};

} // namespace

PageController::PageController(ServiceContext &context)
    : m_ctx(context)
{
}

// Takes the raw query part of `req.target` (everything after the first '?'), decodes it into
// `FormFields` and checks the common signed fields before trusting the token. No '?', a query that
// does not decode, or a failed signature check all give a default `UserAccount`, which callers
// detect with `isValid`. For "/Task/index?token=t&sign=s" the decoded text is "token=t&sign=s".
UserAccount PageController::visitor(const httplib::Request &req) const
{
    const std::string &target = req.target;
    const size_t q = target.find('?');
    FormFields fields;
    if (q == std::string::npos ||
        !FormDecoder::decode(QByteArray::fromStdString(target.substr(q + 1)), true, &fields) ||
        !m_ctx.signer.verifyCommon(fields))
        return UserAccount();
    return m_ctx.accounts.userForToken(QString::fromUtf8(fields.value("token")));
}

// Only the status and rendered body are set here; content type and file name keep the defaults of
// `Page`. Callers that pass no status rely on the default declared for `html`.
PageController::Page PageController::html(const HtmlPage &page, int status)
{
    Page p;
    p.status = status;
    p.body = page.render();
    return p;
}

// Shared 403 answer for pages that need a signed-in visitor, including a failed check in
// `chooseMusic`.
PageController::Page PageController::loginRequired()
{
    return html(HtmlPage(QStringLiteral("请先登录"))
                    .paragraph(QStringLiteral("请先登录！（软件最大化后点击顶部菜单右侧登录按钮）")),
                403);
}

PageController::Page PageController::render(const httplib::Request &req)
{
    // This test runs before any normalisation, so only the exact paths "/register" and "/" reach
    // the registration page.
    if (req.path == "/register" || req.path == "/")
        return registration(req);
    QString path = QString::fromStdString(req.path);
    // "/index.php" is 10 characters long, so "/index.php/Rank/result" becomes "/Rank/result" and
    // the bare "/index.php" becomes empty, which later renders the home page.
    if (path.startsWith(QLatin1String("/index.php")))
        path = path.mid(10);
    // Stripping every trailing slash lets "/Rank/result/" match the same route, and "/index.php/"
    // also reduces to the empty path.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The prefix is 21 characters, so "/Home/Post/index/tid/2862" passes "2862" as the post id.
    // Posts are answered before the visitor lookup because they never depend on the user.
    if (path.startsWith(QLatin1String("/Home/Post/index/tid/")))
        return post(path.mid(21));
    // The visitor and the `swnum` period are computed once for all remaining routes. `toInt`
    // yields 0 for a missing or non-numeric value, which `competitionRank` treats as the current
    // period.
    const UserAccount user = visitor(req);
    const int period = param(req, "swnum").toInt();
    if (path.isEmpty())
        return home(user);
    if (path == QLatin1String("/Rank/result"))
        return overview();
    if (path == QLatin1String("/Rank/swSearch"))
        return competitionRank(Competition::Regular, QString(), period);
    if (path == QLatin1String("/Rank/voiceCompetition"))
        return competitionRank(Competition::Listening, QString(), period);
    if (path == QLatin1String("/Rank/jbswSearch"))
        return competitionRank(Competition::Tournament, QString(), period);
    if (path == QLatin1String("/Rank/keyStarCompetitionRank"))
        return competitionRank(Competition::KeyStar, QString(), period);
    if (path == QLatin1String("/Rank/groupCompetitionRank"))
        return competitionRank(Competition::CloudGroup, param(req, "groupNumber"), period);
    if (path == QLatin1String("/Home/Rank/resultSearch"))
        return titleRank(param(req, "ranktext"), param(req, "phbj"));
    // Personal records and their CSV download are the only routes here that refuse guests
    // outright; the others render a guest view instead.
    if (path == QLatin1String("/Home/Index/mydzjl"))
        return user.isValid() ? records(user) : loginRequired();
    if (path == QLatin1String("/Index/download"))
        return user.isValid() ? recordsCsv(user) : loginRequired();
    if (path == QLatin1String("/User/mzChatLogin"))
        return chat();
    if (path == QLatin1String("/Battle/index"))
        return battle(user);
    if (path == QLatin1String("/Task/index"))
        return tasks(user);
    if (path == QLatin1String("/TypingActivity/index"))
        return activity();
    if (path == QLatin1String("/Home/MusicContribution/index"))
        return music(req, user);
    // Matched only for POST; a GET to this path falls through to the 404 page.
    if (path == QLatin1String("/Home/MusicContribution/choose") && req.method == "POST")
        return chooseMusic(req);
    if (path == QLatin1String("/Home/Resource/resourceList"))
        return skins();
    if (path == QLatin1String("/Help/group"))
        return officialGroup();
    if (path == QLatin1String("/Help/forum"))
        return forum();
    if (path == QLatin1String("/Help/tutorial"))
        return tutorial();
    // Any path not matched above ends here with status 404.
    return html(HtmlPage(QStringLiteral("页面不存在")).paragraph(QStringLiteral("您访问的页面不存在。")),
                404);
}

// A GET shows an empty form with status 200. A POST decodes the body; the decode result is not
// checked, so missing fields read as empty strings. The password pair is compared before
// `registerUser` is called, and `registerUser` fills `error` when it refuses. Success returns a
// separate page without the form. On failure the escaped error is shown in red above a fresh form
// and the status becomes 400.
PageController::Page PageController::registration(const httplib::Request &req)
{
    HtmlPage page(QStringLiteral("注册墨竹中文网帐号"));
    int status = 200;
    if (req.method == "POST") {
        FormFields form;
        FormDecoder::decode(QByteArray::fromStdString(req.body), true, &form);
        const QString name = FormDecoder::text(form.value("username")).trimmed();
        const QString password = FormDecoder::text(form.value("password"));
        QString error;
        if (password != FormDecoder::text(form.value("password2")))
            error = QStringLiteral("两次输入的密码不一致！");
        else if (m_ctx.accounts.registerUser(name, password, &error))
            return html(HtmlPage(QStringLiteral("注册成功"))
                            .paragraph(QStringLiteral("帐号 %1 注册成功，请在跟打器中登录。").arg(name)));
        page.raw(QStringLiteral("<p style=\"color:red\">") + HtmlPage::escape(error) +
                 QStringLiteral("</p>\n"));
        status = 400;
    }
    // The form posts back to "/register", which `render` routes to this same method.
    page.raw(
        QStringLiteral("<form method=\"post\" action=\"/register\">"
                       "<p><label>帐号: <input name=\"username\" maxlength=\"20\" required></label></p>"
                       "<p><label>密码: <input name=\"password\" type=\"password\" maxlength=\"64\" required>"
                       "</label></p><p><label>确认密码: <input name=\"password2\" type=\"password\" "
                       "maxlength=\"64\" required></label></p><p><button type=\"submit\">注册</button></p>"
                       "</form>\n"));
    page.heading(QStringLiteral("下载"));
    // Each manifest key is a path starting with '/' and is used as the link target; `mid(1)` drops
    // the slash for the label. The size is printed with no decimals, e.g. 1048576.0 becomes
    // "1048576". `QJsonObject` iterates its keys in sorted order.
    const QJsonObject files = m_ctx.downloads.manifest();
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        page.link(it.key(),
                  it.key().mid(1) +
                      QStringLiteral("（%1 字节，SHA-256 %2）")
                          .arg(it.value().toObject().value(QStringLiteral("size")).toDouble(), 0, 'f', 0)
                          .arg(it.value().toObject().value(QStringLiteral("sha256")).toString()));
    return html(page, status);
}

// Guests see only the welcome line and the ranking link. Signed-in visitors also see their account
// figures and whatever `takeMessages` returns for their id, or a placeholder when that list is
// empty.
PageController::Page PageController::home(const UserAccount &user)
{
    HtmlPage page(QStringLiteral("墨竹中文网"));
    page.paragraph(QStringLiteral("墨竹中文网——跟打、比赛、挑战，以文会友。"));
    if (user.isValid()) {
        page.heading(QStringLiteral("欢迎您，%1").arg(user.username));
        page.paragraph(QStringLiteral("积分：%1 云钻：%2 武力值：%3 头衔：%4")
                           .arg(user.score)
                           .arg(user.diamond)
                           .arg(user.force)
                           .arg(user.title));
        page.heading(QStringLiteral("消息"));
        const QStringList messages = m_ctx.accounts.takeMessages(user.id);
        if (messages.isEmpty())
            page.paragraph(QStringLiteral("暂无消息"));
        for (const QString &m : messages)
            page.paragraph(m);
    }
    page.link(QStringLiteral("/index.php/Rank/result"), QStringLiteral("查看今日排行"));
    return html(page);
}

// For each of the four daily competition kinds, looks up the competition for the clock's current
// period and shows its top 10. When no competition exists, the heading is just the kind name and
// the table is empty.
PageController::Page PageController::overview()
{
    HtmlPage page(QStringLiteral("今日排行"));
    for (int kind : {int(Competition::Regular), int(Competition::Listening), int(Competition::Tournament),
                     int(Competition::KeyStar)}) {
        const Competition c = m_ctx.texts.existingCompetition(kind, QString(), m_ctx.clock.period());
        page.heading(Competition::kindName(kind) + (c.isValid() ? QStringLiteral("：") + c.name : QString()));
        page.table(rankHeaders, c.isValid() ? rankRows(m_ctx.results.ranking(QString(), c.id, 10))
                                            : QVector<QStringList>());
    }
    return html(page);
}

PageController::Page PageController::competitionRank(int kind, const QString &groupNumber, int period)
{
    // An unknown or empty group number, including a visit with no `groupNumber` at all, shows the
    // list of cloud groups instead. In each pair `first` is the group name and `second` is the
    // number placed in the link.
    if (kind == Competition::CloudGroup && m_ctx.texts.groupName(groupNumber).isEmpty()) {
        HtmlPage page(QStringLiteral("云跟打排行"));
        for (const auto &g : m_ctx.texts.cloudGroups())
            page.link(QStringLiteral("/index.php/Rank/groupCompetitionRank?groupNumber=") + g.second,
                      g.first);
        return html(page);
    }
    // A period of 0 or below means the current one, e.g. a missing `swnum` shows the period from
    // `m_ctx.clock`; `swnum=12` shows period 12.
    const int p = period > 0 ? period : m_ctx.clock.period();
    const Competition c = m_ctx.texts.existingCompetition(kind, groupNumber, p);
    // Without a competition the title falls back to the kind name and period number, e.g. period
    // 12 gives "…第12期排行", and the table is empty.
    HtmlPage page(c.isValid() ? c.name + QStringLiteral("排行")
                              : Competition::kindName(kind) + QStringLiteral("第%1期排行").arg(p));
    if (c.isValid())
        page.paragraph(c.tips);
    page.table(rankHeaders,
               c.isValid() ? rankRows(m_ctx.results.ranking(QString(), c.id, 100)) : QVector<QStringList>());
    return html(page);
}

PageController::Page PageController::titleRank(const QString &title, const QString &order)
{
    // Competition id 0 together with the title asks `ranking` for up to 200 entries of that text
    // title. Their incoming order is kept when `order` is neither of the two keys below.
    QVector<ResultEntry> ranking = m_ctx.results.ranking(title, 0, 200);
    // "击键" sorts by keystroke rate, highest first, and "码长" by code length, lowest first.
    // `stable_sort` keeps the incoming order among equal values, and `rankRows` renumbers places
    // after sorting.
    if (order == QLatin1String("击键"))
        std::stable_sort(ranking.begin(), ranking.end(), [](const ResultEntry &a, const ResultEntry &b) {
            return a.keystrokes > b.keystrokes;
        });
    else if (order == QLatin1String("码长"))
        std::stable_sort(ranking.begin(), ranking.end(),
                         [](const ResultEntry &a, const ResultEntry &b) { return a.maChang < b.maChang; });
    HtmlPage page(QStringLiteral("《%1》排行").arg(title));
    // An empty `order` is shown as the speed ordering; any other unrecognised value is echoed as
    // given, even though no re-sort happened.
    page.paragraph(QStringLiteral("按%1排序").arg(order.isEmpty() ? QStringLiteral("速度") : order));
    page.table(rankHeaders, rankRows(ranking));
    return html(page);
}

PageController::Page PageController::records(const UserAccount &user)
{
    // Totals come from the account record itself; the table below lists at most 200 entries from
    // `records`.
    HtmlPage page(QStringLiteral("%1的打字记录").arg(user.username));
    page.paragraph(QStringLiteral("累计 %1 段，%2 字，%3 键，用时 %4 秒")
                       .arg(user.totalRecord)
                       .arg(user.totalWordNum)
                       .arg(user.totalKeystrokes)
                       .arg(fixed(user.totalTime)));
    QVector<QStringList> rows;
    for (const ResultEntry &e : m_ctx.results.records(user.id, 200))
        rows.append({when(e.createdAt), e.textTitle, fixed(e.speed), fixed(e.keystrokes), fixed(e.maChang),
                     QString::number(e.wordNum)});
    page.table({QStringLiteral("时间"), QStringLiteral("标题"), QStringLiteral("速度"),
                QStringLiteral("击键"), QStringLiteral("码长"), QStringLiteral("字数")},
               rows);
    return html(page);
}

// Exports up to 100000 records as CSV. Only the time and title columns go through `cell`, while
// numbers are written bare from `fixed` and `QString::number`. Status and type are set on the
// returned `Page` directly rather than through `html`.
PageController::Page PageController::recordsCsv(const UserAccount &user)
{
    // Returns QString: a QStringBuilder of the by-value parameter would dangle.
    auto cell = [](QString text) -> QString {
        // Quote every cell; a leading formula character is neutralised for spreadsheet programs.
        if (text.startsWith(QLatin1Char('=')) || text.startsWith(QLatin1Char('+')) ||
            text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('\''));
        // Embedded quotes are doubled inside the quoted cell, e.g. `a"b` becomes `"a""b"` and
        // `=1+1` becomes `"'=1+1"`.
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    };
    // Starts with U+FEFF so spreadsheet programs read the file as UTF-8. Rows end with CRLF,
    // matching the header line.
    QString csv = QStringLiteral("\xFEFF时间,标题,速度,击键,码长,字数\r\n");
    for (const ResultEntry &e : m_ctx.results.records(user.id, 100000))
        csv += cell(when(e.createdAt)) + QLatin1Char(',') + cell(e.textTitle) + QLatin1Char(',') +
               fixed(e.speed) + QLatin1Char(',') + fixed(e.keystrokes) + QLatin1Char(',') + fixed(e.maChang) +
               QLatin1Char(',') + QString::number(e.wordNum) + QStringLiteral("\r\n");
    Page p;
    p.body = csv;
    p.contentType = QStringLiteral("text/csv; charset=utf-8");
    p.fileName = QStringLiteral("records.csv");
    return p;
}

// Shows the rows from `webPosts(50)` as they come, one row per post with time, user and text.
PageController::Page PageController::chat()
{
    HtmlPage page(QStringLiteral("墨竹畅聊"));
    const QVector<QStringList> rows = m_ctx.texts.webPosts(50);
    page.table({QStringLiteral("时间"), QStringLiteral("用户"), QStringLiteral("内容")}, rows);
    return html(page);
}

// Guests get a short note; signed-in users see their challenge counts and force value from the
// account, followed by up to 50 history lines.
PageController::Page PageController::battle(const UserAccount &user)
{
    HtmlPage page(QStringLiteral("墨竹战场"));
    if (!user.isValid())
        return html(page.paragraph(QStringLiteral("登录后可查看自己的挑战记录。")));
    page.paragraph(QStringLiteral("挑战成功：%1次 挑战失败：%2次 武力值：%3")
                       .arg(user.challengeSuccess)
                       .arg(user.challengeFail)
                       .arg(user.force));
    for (const QString &line : m_ctx.results.challengeHistory(user.id, 50))
        page.paragraph(line);
    return html(page);
}

PageController::Page PageController::tasks(const UserAccount &user)
{
    HtmlPage page(QStringLiteral("任务系统"));
    if (!user.isValid())
        return html(page.paragraph(QStringLiteral("登录后可查看每日任务。")));
    // Task status compares the stored `signDay` and `challengeDay` strings with today's date in
    // ISO form (yyyy-MM-dd), so both must be stored in that same format to show as done. Rewards
    // come from the configuration; the upload task has no daily status.
    const QString today = m_ctx.clock.today().toString(Qt::ISODate);
    page.table({QStringLiteral("任务"), QStringLiteral("奖励"), QStringLiteral("状态")},
               {{QStringLiteral("每日签到"), QStringLiteral("积分+%1").arg(m_ctx.config.signScore),
                 user.signDay == today ? QStringLiteral("已完成") : QStringLiteral("未完成")},
                {QStringLiteral("上传一次比赛成绩"), QStringLiteral("积分+%1").arg(m_ctx.config.uploadScore),
                 QStringLiteral("每次上传")},
                {QStringLiteral("完成一次门派挑战"),
                 QStringLiteral("武力值+%1").arg(m_ctx.config.challengeSuccessScore),
                 user.challengeDay == today ? QStringLiteral("已完成") : QStringLiteral("未完成")}});
    return html(page);
}

PageController::Page PageController::activity()
{
    HtmlPage page(QStringLiteral("打字活动"));
    page.paragraph(
        QStringLiteral("每日四项比赛：墨竹杯、听打赛、锦标赛、启明杯，另有云跟打群赛与每日空投。"));
    for (int kind : {int(Competition::Regular), int(Competition::Listening), int(Competition::Tournament),
                     int(Competition::KeyStar)})
        page.paragraph(Competition::kindName(kind) + QStringLiteral("第%1期").arg(m_ctx.clock.period()));
    // A positive `first` marks an airdrop for today, and `second` is the title of its text.
    const auto drop = m_ctx.texts.airdrop();
    if (drop.first > 0)
        page.paragraph(QStringLiteral("今日空投文本：《%1》，挑战成功即可领取物资。").arg(drop.second));
    return html(page);
}

PageController::Page PageController::skins()
{
    HtmlPage page(QStringLiteral("皮肤市场"));
    // Lists the *.css files directly inside `<dataDir>/downloads`, sorted by name. Each link is
    // "/" plus the file name, and `chopped(4)` drops ".css" for the label, e.g. "dark.css" shows
    // as "dark".
    const QStringList files = QDir(QDir(m_ctx.config.dataDir).filePath(QStringLiteral("downloads")))
                                  .entryList({QStringLiteral("*.css")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        page.paragraph(QStringLiteral("暂无皮肤，敬请期待。"));
    for (const QString &f : files)
        page.link(QLatin1Char('/') + f, f.chopped(4));
    page.paragraph(QStringLiteral("下载后放入软件目录的 skin 文件夹即可在皮肤菜单中选用。"));
    return html(page);
}

PageController::Page PageController::music(const httplib::Request &req, const UserAccount &user)
{
    HtmlPage page(QStringLiteral("音乐赛投稿"));
    page.paragraph(QStringLiteral("听打赛的录音与榜首BGM欢迎投稿：请将音频文件与曲名、作者发送给站务，"
                                  "审核通过后收入曲库。"));
    page.paragraph(QStringLiteral("比赛排行第一的选手所选的曲目，会作为榜首BGM在其他选手载入赛文时播放。"));
    page.heading(QStringLiteral("曲库"));
    // Manifest keys begin with '/', which `mid(1)` removes; the rest is percent-encoded for the
    // link, e.g. "/a b.mp3" links to "/music/a%20b.mp3".
    const QStringList files = m_ctx.music.manifest().keys();
    if (files.isEmpty())
        page.paragraph(QStringLiteral("曲库暂无曲目。"));
    for (const QString &file : files)
        page.link(QStringLiteral("/music/") + QString::fromLatin1(QUrl::toPercentEncoding(file.mid(1))),
                  file.mid(1));
    // Guests, and everyone when the library is empty, stop after the list; the choice form is
    // built only for a signed-in visitor.
    if (!user.isValid() || files.isEmpty())
        return html(page);
    const QString chosen = m_ctx.accounts.music(user.id);
    page.heading(QStringLiteral("我的榜首BGM"));
    page.paragraph(chosen.isEmpty() ? QStringLiteral("尚未选择") : QStringLiteral("当前：") + chosen);
    // The choice is sent with the signed pairs this page was opened with, which name the visitor.
    QString form =
        QStringLiteral("<form method=\"post\" action=\"/index.php/Home/MusicContribution/choose\">");
    // These five values are copied from the page's own query into hidden fields and escaped for
    // the attribute. `chooseMusic` then runs the same `verifyCommon` check over the posted body
    // and reads the token from it.
    for (const char *name : {"from", "timestamp", "token", "version", "sign"}) {
        const QString value = QString::fromUtf8(QByteArray::fromStdString(req.get_param_value(name)));
        form += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">")
                    .arg(QLatin1String(name), HtmlPage::escape(value));
    }
    form += QStringLiteral("<select name=\"music\">");
    // Options carry no value attribute, so the browser submits the option text: the name without
    // its leading slash. The stored choice is compared in that same form to preselect an option.
    for (const QString &file : files)
        form += QStringLiteral("<option%1>%2</option>")
                    .arg(file.mid(1) == chosen ? QStringLiteral(" selected") : QString(),
                         HtmlPage::escape(file.mid(1)));
    form += QStringLiteral("</select> <button type=\"submit\">设为我的榜首BGM</button></form>\n");
    page.raw(form);
    return html(page);
}

// The posted body must decode, pass `verifyCommon` and carry a token that resolves to a user;
// otherwise the answer is the 403 login page. A name missing from the music library gives 400, and
// a failed `setMusic` gives 500.
PageController::Page PageController::chooseMusic(const httplib::Request &req)
{
    FormFields form;
    if (!FormDecoder::decode(QByteArray::fromStdString(req.body), true, &form) ||
        !m_ctx.signer.verifyCommon(form))
        return loginRequired();
    const UserAccount user = m_ctx.accounts.userForToken(QString::fromUtf8(form.value("token")));
    if (!user.isValid())
        return loginRequired();
    const QString file = QString::fromUtf8(form.value("music"));
    if (!m_ctx.music.entry(file).isValid())
        return html(HtmlPage(QStringLiteral("选择失败")).paragraph(QStringLiteral("曲库中没有这首曲目。")),
                    400);
    if (!m_ctx.accounts.setMusic(user.id, file))
        return html(
            HtmlPage(QStringLiteral("选择失败")).paragraph(QStringLiteral("服务器繁忙，请稍后再试！")), 500);
    return html(
        HtmlPage(QStringLiteral("选择成功")).paragraph(QStringLiteral("%1 已设为你的榜首BGM。").arg(file)));
}

// Only ids "218" and "2862" have content; any other id, including an empty one, returns 404.
PageController::Page PageController::post(const QString &id)
{
    if (id == QLatin1String("218"))
        return html(HtmlPage(QStringLiteral("墨竹跟打器 iOS 版"))
                        .paragraph(QStringLiteral("iOS 版正在开发中，敬请期待。")));
    if (id == QLatin1String("2862"))
        return html(
            HtmlPage(QStringLiteral("墨竹江湖全新玩法"))
                .paragraph(
                    QStringLiteral("在门派挑战中选择一位武林强者，打同一篇文本，速度超过对方即挑战成功。"))
                .paragraph(QStringLiteral("每日首次挑战免费，之后每次消耗1云钻；挑战成功获得武力值。"))
                .paragraph(QStringLiteral("获取空投后完成对空投文本的挑战，即可领取空投物资。")));
    return html(HtmlPage(QStringLiteral("帖子不存在")).paragraph(QStringLiteral("该帖子不存在或已删除。")),
                404);
}

// Static help text, plus a table of the cloud groups as name and number pairs taken from
// `cloudGroups`.
PageController::Page PageController::officialGroup()
{
    HtmlPage page(QStringLiteral("墨竹官方群"));
    page.paragraph(QStringLiteral("墨竹官方群就在跟打器里，不需要另外申请，打开跟打器即可加入。"));
    page.heading(QStringLiteral("墨竹中文网群"));
    page.paragraph(QStringLiteral("在跟打器菜单“换群”中选择“墨竹中文网”，跟打结束后成绩会发到网站的群聊里，"
                                  "所有选了这个群的跟打者都能看到。"));
    page.link(QStringLiteral("/index.php/User/mzChatLogin"), QStringLiteral("查看墨竹畅聊（网站群聊）"));
    page.heading(QStringLiteral("云跟打群"));
    page.paragraph(QStringLiteral("在菜单“云跟打”中选择下列任一群即可加入，群里每天有群赛赛文与排行。"));
    QVector<QStringList> rows;
    for (const auto &group : m_ctx.texts.cloudGroups())
        rows.append({group.first, group.second});
    page.table({QStringLiteral("群名"), QStringLiteral("群号")}, rows);
    page.link(QStringLiteral("/index.php/Rank/groupCompetitionRank"), QStringLiteral("查看云跟打排行"));
    page.paragraph(QStringLiteral("入群后请文明交流；排行只收跟打器上传的成绩。"));
    return html(page);
}

// Every link carries the "/index.php" prefix, which `render` strips before matching. The latest
// posts table shows the rows from `webPosts(10)`.
PageController::Page PageController::forum()
{
    HtmlPage page(QStringLiteral("墨竹贴吧"));
    page.paragraph(QStringLiteral("墨竹中文网的交流去处：群聊、公告、排行与活动都在这里。"));
    page.heading(QStringLiteral("版块"));
    page.link(QStringLiteral("/index.php/User/mzChatLogin"), QStringLiteral("墨竹畅聊：跟打成绩与闲聊"));
    page.link(QStringLiteral("/index.php/Home/Post/index/tid/2862"),
              QStringLiteral("墨竹江湖全新玩法（门派挑战）"));
    page.link(QStringLiteral("/index.php/TypingActivity/index"), QStringLiteral("打字活动：每日比赛与空投"));
    page.link(QStringLiteral("/index.php/Rank/result"), QStringLiteral("今日排行"));
    page.link(QStringLiteral("/index.php/Home/Resource/resourceList"), QStringLiteral("皮肤市场"));
    page.link(QStringLiteral("/index.php/Home/MusicContribution/index"), QStringLiteral("音乐赛投稿"));
    page.link(QStringLiteral("/index.php/Help/group"), QStringLiteral("墨竹官方群与云跟打群"));
    page.link(QStringLiteral("/index.php/Help/tutorial"), QStringLiteral("跟打器使用教程"));
    page.heading(QStringLiteral("最新帖子"));
    page.table({QStringLiteral("时间"), QStringLiteral("用户"), QStringLiteral("内容")},
               m_ctx.texts.webPosts(10));
    return html(page);
}

// Static tutorial content; the shortcut table restates default key bindings and reads no data from
// `m_ctx`.
PageController::Page PageController::tutorial()
{
    HtmlPage page(QStringLiteral("墨竹跟打器使用教程"));
    page.paragraph(QStringLiteral("跟打：群里有人发出一段文字（赛文），大家照着打，比速度、击键和码长。"
                                  "跟打器负责取文、计时、对照和发成绩，下面按一次跟打的顺序介绍。"));
    page.heading(QStringLiteral("一、选群"));
    page.paragraph(QStringLiteral("先打开群的聊天窗口，再在跟打器中按 F5（换群），或在菜单“换群”中点选。"
                                  "群名显示在底部状态栏。菜单“换群”中的“刷新”会重新查找打开的群窗口；"
                                  "选“潜水”则只跟打，不向群里发送任何内容。"));
    page.link(QStringLiteral("/index.php/Help/group"), QStringLiteral("墨竹官方群与云跟打群"));
    page.heading(QStringLiteral("二、载文"));
    page.paragraph(
        QStringLiteral("群里发出一段文字后按 F4（载文）：跟打器到群窗口复制最后一段，载入上方的对照区，"
                       "状态栏显示段号与标题。文字格式为标题一行、正文一行，"
                       "末行“-----第N段”。"));
    page.paragraph(QStringLiteral("其他来源：Ctrl+F4 从剪贴板载入一段；Alt+E 把剪贴板里的任意文字当作文本；"
                                  "菜单“发文”中的“打开”载入文章文件；Ctrl+R 随机文本；Shift+F4 载入赛文。"));
    page.heading(QStringLiteral("三、跟打"));
    page.paragraph(QStringLiteral("在下方的跟打区用自己的输入法照着对照区打字，第一个字上屏时开始计时。"
                                  "打对的字底色变灰，打错的字底色变红；长文会自动翻页。"
                                  "F3 重打本段，Enter 暂停，Ctrl+L 把本段乱序。"));
    page.heading(QStringLiteral("四、成绩"));
    page.paragraph(QStringLiteral(
        "最后一个字打对即跟打结束：成绩（速度、击键、码长、字数、回改、错字等）写入下方的成绩栏，"
        "并复制到剪贴板。未开启成绩弹窗时，成绩自动发到当前群；"
        "也可按 F9 再发一次。默认有错字的成绩不发送，且错一字罚五字。"));
    page.paragraph(QStringLiteral("登录墨竹中文网帐号后，赛文成绩自动上传，可在排行榜中查看名次；"
                                  "把群里的一条成绩复制后按 Alt+D（检验真伪），可核对它是否出自跟打器。"));
    page.heading(QStringLiteral("五、发文"));
    page.paragraph(
        QStringLiteral("想给群友出题时按 F2（发文）：选一篇文章和每段字数，开始后跟打器把第一段发到群里，"
                       "自己打完一段便自动发下一段。Ctrl+P 立即发下一段，Ctrl+T 停止发文；"
                       "菜单“功能”中的“保存跟打进度”记下发到哪一段，下次可以接着发。"));
    page.heading(QStringLiteral("六、常用快捷键"));
    page.table({QStringLiteral("按键"), QStringLiteral("功能")},
               {{QStringLiteral("F1"), QStringLiteral("设置")},
                {QStringLiteral("F2"), QStringLiteral("发文")},
                {QStringLiteral("F3"), QStringLiteral("重打")},
                {QStringLiteral("F4"), QStringLiteral("载文")},
                {QStringLiteral("F5"), QStringLiteral("换群")},
                {QStringLiteral("F7"), QStringLiteral("分享发文")},
                {QStringLiteral("F8"), QStringLiteral("暂停/结束（自由模式）")},
                {QStringLiteral("F9"), QStringLiteral("发送成绩")},
                {QStringLiteral("Enter"), QStringLiteral("暂停")},
                {QStringLiteral("Ctrl+F4"), QStringLiteral("手动载文")},
                {QStringLiteral("Shift+F4"), QStringLiteral("载入赛文")},
                {QStringLiteral("Ctrl+L"), QStringLiteral("乱序")},
                {QStringLiteral("Alt+L"), QStringLiteral("词组乱序")},
                {QStringLiteral("Alt+E"), QStringLiteral("剪切板")},
                {QStringLiteral("Ctrl+R"), QStringLiteral("随机文本")},
                {QStringLiteral("Ctrl+P"), QStringLiteral("发下一段")},
                {QStringLiteral("Ctrl+T"), QStringLiteral("停止发文")},
                {QStringLiteral("Ctrl+F"), QStringLiteral("拆分图解")},
                {QStringLiteral("Alt+D"), QStringLiteral("检验真伪")},
                {QStringLiteral("Alt+Q"), QStringLiteral("老板键（隐藏/显示跟打器）")}});
    page.paragraph(QStringLiteral("这些都是默认按键，可在设置（F1）的快捷键页修改；"
                                  "跟打器启动时对照区显示的就是当前的快捷键表。"));
    return html(page);
}
