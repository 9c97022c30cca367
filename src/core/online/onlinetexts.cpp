/*
 * Fetches texts from the service. Each request creates an HttpAPI child, keeps it in a QPointer
 * and schedules its deletion first thing in the callback, before acting on the reply converted by
 * ServiceReply::from. A random text is installed through the loader and then marked certified in
 * both the sink and the online values. The web group text is written to the clipboard in the
 * segment format before the loader's sdzwSlot is invoked.
 */
#include "core/online/onlinetexts.h"

#include "core/online/httpapi.h"
#include "core/online/myapp.h"
#include "core/online/onlinevalues.h"
#include "core/online/servicereply.h"
#include "core/session/clipboard.h"
#include "core/text/textloader.h"
#include "core/text/textsink.h"

#include <QJsonObject>
#include <QJsonValue>

namespace
{

// The display time, in milliseconds, of the "网络错误！" notice.
constexpr int kFailureNoticeMs = 1500;

// A missing or non-string member reads as empty, which the callers treat as no text.
QString textMember(const QJsonObject &data, const char *key)
{
    const QJsonValue value = data.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

OnlineTexts::OnlineTexts(TextLoader &loader, TextSink &sink, Clipboard &clipboard, QObject *parent)
    : QObject(parent)
    , loader_(loader)
    , sink_(sink)
    , clipboard_(clipboard)
{
}

QString OnlineTexts::webGroupSegment(const QString &title, const QString &content, int segment)
{
    // Example: title "T", content "abc", segment 3 gives "\nT\nabc\n-----第3段\n".
    return QStringLiteral("\n") + title + QStringLiteral("\n") + content + QStringLiteral("\n-----第") +
           QString::number(segment) + QStringLiteral("段\n");
}

void OnlineTexts::getRandomText()
{
    auto *api = new HttpAPI(this);
    // The QPointer clears itself once the object is deleted. A new request only repoints it; the
    // earlier object stays alive until its own callback runs.
    randomApi_ = api;
    api->getRandomText([this, api](bool ok, ReplyList replies) {
        // Released first: the install below waits for its notice while events run.
        api->deleteLater();
        const ServiceReply reply = ServiceReply::from(ok, replies);
        const QJsonObject data =
            reply.kind == ServiceReply::Success ? myApp::QStringToJson(reply.msg) : QJsonObject();
        const QString name = textMember(data, "name");
        const QString content = textMember(data, "content");
        // A success without a text would wipe the current one for nothing: it counts as a failure.
        if (content.isEmpty()) {
            emit titleNotice(ServiceReply::networkError(), kFailureNoticeMs);
            return;
        }
        loader_.loadText(kRandomTextSegment, name, content);
        // Certification is set only after the text is installed, in both the sink and the
        // process-wide values.
        sink_.setCertified(true);
        onlineValues().certified = true;
    });
}

void OnlineTexts::loadTextFromWebGroup()
{
    auto *api = new HttpAPI(this);
    webGroupApi_ = api;
    api->loadTextFromWebGroup([this, api](bool ok, ReplyList replies) {
        api->deleteLater();
        const ServiceReply reply = ServiceReply::from(ok, replies);
        switch (reply.kind) {
        case ServiceReply::Success: {
            const QJsonObject data = myApp::QStringToJson(reply.msg);
            clipboard_.setText(webGroupSegment(textMember(data, "title"), textMember(data, "content"),
                                               data.value(QStringLiteral("dh")).toVariant().toInt()));
            // The clipboard must hold the segment before this call.
            loader_.sdzwSlot();
            break;
        }
        case ServiceReply::Refused:
            // The service message is escaped because the notice is rich text; a duration of -1
            // keeps it shown.
            emit titleNotice(reply.msg.toHtmlEscaped(), -1);
            break;
        case ServiceReply::Failed:
            emit titleNotice(ServiceReply::networkError(), kFailureNoticeMs);
            break;
        // Codes other than 0 and 1 produce no notice.
        case ServiceReply::Other:
            break;
        }
    });
}
