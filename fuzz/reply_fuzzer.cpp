// Any reply of the web service, through the transport's reader into every reader of its message: the
// account, base information, competition, cloud group, airdrop, challenge and web group texts, and the
// replies to uploads.
// The first byte picks the request, the second how the rest arrives (the whole body, or the message of
// an otherwise well-formed reply with one of the four codes, or a body with a failure status).
#include "core/app/settings.h"
#include "core/app/settingsstore.h"
#include "core/app/typingrecords.h"
#include "core/online/accountservice.h"
#include "core/online/baseinfo.h"
#include "core/online/competitionservice.h"
#include "core/online/httpapi.h"
#include "core/online/myapp.h"
#include "core/online/onlinetexts.h"
#include "core/online/onlinevalues.h"
#include "core/online/sectchallengelist.h"
#include "core/online/servicereply.h"
#include "core/online/uploadrules.h"
#include "core/online/uploadservice.h"
#include "core/text/textloader.h"
#include "fakes/fakeclipboard.h"
#include "fakes/fakeclock.h"
#include "fakes/fakemessageboxes.h"
#include "fakes/fakenetworkaccessmanager.h"
#include "fakes/fakerandom.h"
#include "fakes/faketextsink.h"
#include "fakes/fakewaiter.h"
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

namespace
{

// Every fake network manager made by the factory reads this exchange, and each input replaces it,
// together with its responder.
FakeHttpExchange g_exchange;

/// Runs the event loop until every request of owner has ended.
void settle(QObject &owner)
{
    // Runs at most 200 event-loop passes, stopping early once owner has no HttpAPI child left.
    for (int i = 0; i < 200 && !owner.findChildren<HttpAPI *>().isEmpty(); ++i)
        QCoreApplication::processEvents();
    // Delivers pending deferred deletions, so objects scheduled with deleteLater are gone before
    // the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An HttpAPI still present after the passes means a request never ended, and that fails the
    // input.
    FUZZ_CHECK(owner.findChildren<HttpAPI *>().isEmpty());
}

/// What every reader is handed directly, without a request.
void readDirectly(const QString &text)
{
    // The payload is parsed as JSON and handed straight to BaseInfo and SectChallengeList,
    // whatever request the input also drives.
    const QJsonObject object = myApp::QStringToJson(text);
    BaseInfo info;
    info.read(object);
    for (auto it = info.downloads.cbegin(); it != info.downloads.cend(); ++it) {
        // Whatever the input holds, a download the reader accepts must have a non-negative size
        // and a 64-character hash, and every group number it accepts must parse above 1000.
        FUZZ_CHECK(it.value().size >= 0);
        FUZZ_CHECK(it.value().sha256Hex.size() == 64);
    }
    for (const auto &group : qAsConst(info.groups))
        FUZZ_CHECK(group.second.toLongLong() > 1000);
    info.statusLine();
    const SectChallengeList list(object.value(QStringLiteral("rankResult")).toArray(), QStringLiteral("7"),
                                 5);
    // "7" is the id passed as the own one, so a random target must be one of the entries and must
    // never map back to that id.
    if (!list.randomTarget().isEmpty()) {
        FUZZ_CHECK(list.entries().contains(list.randomTarget()));
        FUZZ_CHECK(list.userId(list.randomTarget()) != QStringLiteral("7"));
    }
}

/// The account requests.
void account(int op)
{
    // Records live in records.ini inside the private working folder and are cleared, so records
    // saved for one input never reach the next.
    QSettings store(QStringLiteral("records.ini"), QSettings::IniFormat);
    store.clear();
    FakeClock clock;
    TypingRecords records(store);
    records.load(clock.now().date());
    AccountService service(records, clock);
    service.setWindowReady(true);
    switch (op) {
    case 0:
        // The token is cleared first, so a token present after login can only have come from the
        // reply.
        onlineValues().token.clear();
        service.login(QStringLiteral("甲"), QStringLiteral("secret"));
        settle(service);
        // The password is not kept once the service answered with an account or a refusal.
        if (!onlineValues().token.isEmpty())
            FUZZ_CHECK(onlineValues().password.isEmpty());
        break;
    case 1:
        service.getBaseInfo();
        settle(service);
        service.cloudGroupNames();
        service.baseInfo().statusLine();
        break;
    default:
        service.signIn();
        settle(service);
        break;
    }
}

/// The competition, cloud group, airdrop and challenge requests.
void competition(int op)
{
    QStringList log;
    FakeTextSink sink(&log);
    sink.install(7, QStringLiteral("旧标题"), QStringLiteral("旧文本"));
    FakeClipboard clipboard;
    FakeWaiter waiter(&log);
    FakeRandom random;
    FakeMessageBoxes boxes;
    TextLoader loader(sink, clipboard, waiter, random, QDir::currentPath());
    BaseInfo info;
    CompetitionService service(loader, sink, boxes, info, [] { return true; });
    QObject owner;
    switch (op) {
    case 0:
        service.getNormalCompetitionText();
        break;
    case 1:
        service.getVoiceCompetitionText();
        break;
    case 2:
        service.getTournamentText();
        break;
    case 3:
        service.keyStarSlot();
        break;
    case 4:
        service.getTextInfo();
        break;
    case 5:
        service.loadQQGroupText(2);
        break;
    case 6:
        service.getCurrentAirdropText();
        break;
    default: {
        // The challenge window's reply handed to the service as the window hands it on.
        const int type = op == 7 ? -1 : CompetitionService::RegularCup;
        auto *api = new HttpAPI(&owner);
        api->sectChallenge(
            [&service, api, type](bool ok, ReplyList replies) {
                api->deleteLater();
                // Only a successful reply whose last code is 0 is installed.
                if (!ok || replies.isEmpty() || replies.last().first != 0)
                    return;
                service.installChallengeText(replies.last().first, replies.last().second, type, 1,
                                             QStringLiteral("对手"));
            },
            QStringLiteral("9"), type, QStringLiteral("文本"));
        break;
    }
    }
    settle(service);
    settle(owner);
    // Whenever the sink ends up certified, the text it holds must not be empty.
    if (sink.isCertified())
        FUZZ_CHECK(!sink.fullText().isEmpty());
}

/// The random text, the web group text and the challenge list.
void texts(int op)
{
    QStringList log;
    FakeTextSink sink(&log);
    sink.install(7, QStringLiteral("旧标题"), QStringLiteral("旧文本"));
    FakeClipboard clipboard;
    FakeWaiter waiter(&log);
    FakeRandom random;
    TextLoader loader(sink, clipboard, waiter, random, QDir::currentPath());
    OnlineTexts service(loader, sink, clipboard);
    QObject owner;
    switch (op) {
    case 0:
        service.getRandomText();
        break;
    case 1:
        service.loadTextFromWebGroup();
        break;
    default: {
        auto *api = new HttpAPI(&owner);
        api->getSectChallengeList(
            [api](bool ok, ReplyList replies) {
                api->deleteLater();
                if (!ok || replies.isEmpty() || replies.last().first != 0)
                    return;
                const QJsonArray rank =
                    myApp::QStringToJson(replies.last().second).value(QStringLiteral("rankResult")).toArray();
                // The own id is "7" for every input, so the random target must never map back to
                // it.
                const SectChallengeList list(rank, onlineValues().userId, 3);
                if (!list.randomTarget().isEmpty()) {
                    FUZZ_CHECK(list.entries().contains(list.randomTarget()));
                    FUZZ_CHECK(list.userId(list.randomTarget()) != onlineValues().userId);
                }
            },
            QStringLiteral("文本"), -1);
        break;
    }
    }
    settle(service);
    settle(owner);
}

/// The result, web group and log uploads.
void uploads(int op)
{
    QSettings store(QStringLiteral("records.ini"), QSettings::IniFormat);
    store.clear();
    TypingRecords records(store);
    UploadService service(records);
    switch (op) {
    case 0: {
        // Starts from the service's base state and fills in a session that has ended over a whole
        // 20-character article typed at 80.00.
        UploadState state = service.baseState();
        state.wholeArticle = true;
        state.typedCount = 20;
        state.textLength = 20;
        state.sessionEnded = true;
        state.liveSpeedText = QStringLiteral("80.00");
        state.speed = QStringLiteral("80.00");
        service.manualUpload(state, ResultValues());
        break;
    }
    case 1:
        service.sendToWebGroup(QStringLiteral("第1段 速度80.00"));
        break;
    default: {
        // A one-line log file in the working folder gives uploadLog a file to send.
        const QString path = QStringLiteral("upload.log");
        QFile log(path);
        FUZZ_CHECK(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
        log.write("2026-03-14 10:00:00 line\n");
        log.close();
        service.uploadLog(path);
        break;
    }
    }
    settle(service);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzSetUp();
    BaseAPI::setManagerFactory(
        [](QObject *parent) { return new FakeNetworkAccessManager(g_exchange, parent); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first two bytes are the header, so shorter inputs are skipped.
    if (size < 2)
        return 0;
    // op runs from 0 to 17: 0–2 account, 3–11 competition, 12–14 texts, 15–17 uploads; e.g. a
    // first byte of 20 gives op 2, the account sign-in.
    const int op = data[0] % 18;
    // The second byte holds the mode in bits 0–1 and the code in bits 2–3 minus one (-1 to 2);
    // e.g. 0x09 gives mode 1 and code ((9>>2)&3)-1 = 1.
    const int mode = data[1] & 3;
    const int code = ((data[1] >> 2) & 3) - 1;
    const QByteArray payload = fuzzBytes(data + 2, size - 2);

    FakeHttpExchange::Answer answer;
    // Modes 1 and 2 wrap the payload as "msg" of a JSON object carrying that code under "error";
    // modes 0 and 3 send the raw payload, and mode 3 alone answers with status 500.
    if (mode == 1 || mode == 2) {
        QJsonObject reply;
        reply.insert(QStringLiteral("error"), code);
        reply.insert(QStringLiteral("msg"), QString::fromUtf8(payload));
        answer.body = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    } else {
        answer.body = payload;
    }
    answer.status = mode == 3 ? 500 : 200;
    // A fresh exchange for each input, whose responder gives every request the same answer.
    g_exchange = FakeHttpExchange();
    g_exchange.responder = [answer](const FakeHttpExchange::Request &) { return answer; };

    // Settings and online values are reset for each input, with a fixed service URL, token, user
    // id and cloud group number, so nothing carries over from the previous input.
    settings() = Settings();
    settings().ServiceUrl = QStringLiteral("http://h");
    onlineValues() = OnlineValues();
    onlineValues().token = QStringLiteral("t");
    onlineValues().userId = QStringLiteral("7");
    onlineValues().cloudGroupNumber = QStringLiteral("1234");

    // The direct readers run for every input, before the chosen request.
    readDirectly(QString::fromUtf8(payload));
    if (op < 3)
        account(op);
    else if (op < 12)
        competition(op - 3);
    else if (op < 15)
        texts(op - 12);
    else
        uploads(op - 15);
    return 0;
}
