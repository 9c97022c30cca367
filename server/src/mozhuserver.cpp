/*
 * Assembles the HTTP service. The constructor creates the shared ServiceContext, the API router
 * and the page controller, and has each API register its routes. start prepares the context,
 * configures a GuardedHttpServer from the configuration, installs the URL routes, binds, runs the
 * listener on its own thread and waits until it runs. stop ends the listener, joins the thread and
 * closes the database connections, and the destructor calls it. Each route hands one kind of URL
 * to a serve method: API calls and two form pages read their body through readForm, while the
 * other routes work from query parameters and path captures.
 */
#include "mozhuserver.h"

#include "accountapi.h"
#include "apirouter.h"
#include "challengeapi.h"
#include "credentials.h"
#include "guardedhttpserver.h"
#include "pagecontroller.h"
#include "servicecontext.h"
#include "textapi.h"
#include "uploadapi.h"
#include "wavencoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <sys/socket.h>

namespace
{
// The content type of every JSON reply, error replies included.
const char *const jsonType = "application/json; charset=utf-8";
} // namespace

MozhuServer::MozhuServer(const ServiceConfig &config, const Clock &clock)
    : m_context(std::make_unique<ServiceContext>(config, clock))
    , m_router(std::make_unique<ApiRouter>(*m_context))
    , m_pages(std::make_unique<PageController>(*m_context))
{
    // These routes live on the router; the HTTP routes that reach it are installed only by start.
    AccountApi::registerRoutes(*m_router, *m_context);
    UploadApi::registerRoutes(*m_router, *m_context);
    TextApi::registerRoutes(*m_router, *m_context);
    ChallengeApi::registerRoutes(*m_router, *m_context);
}

MozhuServer::~MozhuServer()
{
    // Stopping here means the listener thread is joined before the object goes away.
    stop();
}

bool MozhuServer::start(QString *error)
{
    // When preparing the context fails, nothing is bound.
    if (!m_context->prepare(error))
        return false;
    const ServiceConfig &cfg = m_context->config;
    GuardedHttpServer::Limits limits;
    limits.threads = cfg.workerThreads;
    limits.maxThreads = cfg.maxWorkerThreads;
    limits.perAddress = cfg.maxConnectionsPerAddress;
    // Each socket read or write may stall for 10 seconds, while the whole request gets
    // requestTimeoutSecs.
    limits.request.ioTimeout = std::chrono::seconds(10);
    limits.request.requestTimeout = std::chrono::seconds(cfg.requestTimeoutSecs);
    // The body and room for the request line and headers.
    limits.request.requestBytes = size_t(cfg.maxBodyBytes) + 64 * 1024;
    auto http = std::make_unique<GuardedHttpServer>(limits);
    // guarded keeps access to the GuardedHttpServer bind after ownership moves into m_http.
    GuardedHttpServer *guarded = http.get();
    m_http = std::move(http);
    // Routes must be in place before the listener starts.
    setupRoutes();
    m_http->set_tcp_nodelay(true);
    // One keep-alive connection serves at most 1000 requests.
    m_http->set_keep_alive_max_count(1000);
    // The library's default options add SO_REUSEPORT, with which a second service on the same
    // port would start silently and take part of the traffic; binding must fail instead.
    m_http->set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    m_http->set_read_timeout(10);
    m_http->set_write_timeout(10);
    // The library refuses any Content-Length above maxBodyBytes; readForm holds other bodies to
    // the same limit.
    m_http->set_payload_max_length(size_t(cfg.maxBodyBytes));
    if (cfg.accessLog)
        m_http->set_logger([](const httplib::Request &req, const httplib::Response &res) {
            std::printf("%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
            std::fflush(stdout);
        });
    // bind returns the port actually bound, so port 0 in the configuration yields a free port
    // here.
    m_port = guarded->bind(cfg.host.toStdString(), cfg.port);
    if (m_port <= 0) {
        *error = QStringLiteral("cannot listen on %1:%2 (address in use or not available)")
                     .arg(cfg.host)
                     .arg(cfg.port);
        // After a failed bind, the database connections are closed before returning.
        m_context->database.removeConnections();
        return false;
    }
    m_context->setListeningPort(m_port);
    // listen_after_bind blocks for as long as the server runs, which is why it gets its own
    // thread.
    m_thread = std::thread([this] { m_http->listen_after_bind(); });
    // Polls up to 500 times at 10 ms each, about five seconds, for the listener to come up.
    for (int i = 0; i < 500 && !m_http->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!m_http->is_running()) {
        *error = QStringLiteral("the listener did not start");
        stop();
        return false;
    }
    return true;
}

void MozhuServer::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void MozhuServer::stop()
{
    // Each step checks its own state, so stop can run before start, after a failed start, and
    // again from the destructor.
    if (m_http)
        m_http->stop();
    if (m_thread.joinable())
        m_thread.join();
    // The worker threads have ended (their connections with them); close what is left.
    m_context->database.removeConnections();
}

void MozhuServer::setupRoutes()
{
    using namespace httplib;
    // Form bodies are read here rather than by the library, whose own form limit (8 KiB) is far
    // below what the program sends (a long text to the web group, a record with its content).
    m_http->Post(R"((?:/index\.php)?(/Api/[A-Za-z]+/[A-Za-z]+))",
                 [this](const Request &req, Response &res, const ContentReader &reader) {
                     // The body is read in full before serveApi runs; when readForm returns false
                     // it has already set the error status.
                     std::string body;
                     if (readForm(req, res, reader, &body))
                         serveApi(req, body, res);
                 });
    // The page controller reads the form from the request body, so the body is read into a copy of
    // the request.
    auto formPage = [this](const Request &req, Response &res, const ContentReader &reader) {
        Request withBody = req;
        if (readForm(req, res, reader, &withBody.body))
            servePage(withBody, res);
    };
    m_http->Get("/text2audio", [this](const Request &req, Response &res) { serveSpeech(req, res); });
    // Capture 1 is the edition, 86 or 98; capture 2 is the file name, which cannot contain a
    // slash.
    m_http->Get(R"((?:/index\.php)?/Public/Cf/(86|98)cf/([^/]+))",
                [this](const Request &req, Response &res) { servePicture(req, res); });
    m_http->Post("/register", formPage);
    m_http->Post(R"((?:/index\.php)?/Home/MusicContribution/choose)", formPage);
    m_http->Get(R"(/music/([^/]+))", [this](const Request &req, Response &res) { serveMusic(req, res); });
    m_http->Get(R"(/|/index\.php(/.*)?|/(Rank|Home|User|Battle|Task|Index|TypingActivity|Help)/.*)",
                [this](const Request &req, Response &res) { servePage(req, res); });
    // httplib tries a method's routes in registration order, so this single-segment catch-all only
    // gets paths that the earlier patterns leave.
    m_http->Get(R"(/([^/]+))", [this](const Request &req, Response &res) { serveDownload(req, res); });
    m_http->set_error_handler([](const Request &req, Response &res) {
        // The library reports a request it could not finish reading as 400; say why.
        if (GuardedHttpServer::requestOverBudget())
            res.status = 413;
        else if (GuardedHttpServer::requestTimedOut())
            res.status = 408;
        // A handler that already wrote a body keeps it; only empty error replies get a text here.
        if (!res.body.empty())
            return;
        // API paths get a JSON refusal that tells a body that is too large apart from any other
        // error.
        if (req.path.find("/Api/") != std::string::npos)
            res.set_content(ApiReply::refused(res.status == 413 ? QStringLiteral("请求内容过大！")
                                                                : QStringLiteral("请求格式错误！"))
                                .toJson()
                                .toStdString(),
                            jsonType);
        else
            res.set_content(res.status == 404 ? "404 Not Found" : "Error", "text/plain; charset=utf-8");
    });
}

bool MozhuServer::readForm(const httplib::Request &req, httplib::Response &res,
                           const httplib::ContentReader &reader, std::string *body) const
{
    // Multipart bodies are refused outright with 400.
    if (req.is_multipart_form_data()) {
        res.status = 400;
        return false;
    }
    // The library refuses a Content-Length above the limit itself; a chunked body or one without
    // a length is held to it here.
    const size_t limit = size_t(m_context->config.maxBodyBytes);
    bool tooLarge = false;
    const bool read = reader([&](const char *data, size_t length) {
        // The limit is checked before appending, so the body never grows past it; e.g. with a
        // limit of 1000, 900 bytes held and a 200-byte chunk, the read stops.
        if (body->size() + length > limit) {
            tooLarge = true;
            return false;
        }
        body->append(data, length);
        return true;
    });
    if (read)
        return true;
    // A partial body is dropped. The status is 413 when the limit stopped the read or the library
    // had already set 413, and 400 for any other failure.
    body->clear();
    res.status = tooLarge || res.status == 413 ? 413 : 400;
    return false;
}

void MozhuServer::serveApi(const httplib::Request &req, const std::string &body, httplib::Response &res)
{
    // Capture 1 is the API path without the optional /index.php prefix; it is the key the router
    // looks up.
    const QString path = QString::fromStdString(req.matches[1]);
    if (!m_router->has(path)) {
        res.status = 404;
        res.set_content(ApiReply::refused(QStringLiteral("接口不存在！")).toJson().toStdString(), jsonType);
        return;
    }
    const ApiReply reply =
        m_router->handle(path, QByteArray::fromStdString(body), QString::fromStdString(req.remote_addr));
    res.set_content(reply.toJson().toStdString(), jsonType);
}

void MozhuServer::serveSpeech(const httplib::Request &req, httplib::Response &res)
{
    const QByteArray token = QByteArray::fromStdString(req.get_param_value("tok"));
    // The tok parameter must equal the context's voice token; otherwise the reply is 403 with a
    // JSON error body.
    if (!Credentials::equal(token, m_context->voiceToken.toLatin1())) {
        res.status = 403;
        res.set_content(R"({"err_no":502,"err_msg":"token invalid"})", jsonType);
        return;
    }
    const QString text = QString::fromStdString(req.get_param_value("tex")).trimmed();
    // Text may have twice voiceTypingNum UTF-16 units, but never fewer than 1024; e.g.
    // voiceTypingNum 300 still allows 1024.
    if (text.isEmpty() || text.size() > qMax(1024, m_context->config.voiceTypingNum * 2)) {
        res.status = 400;
        res.set_content(R"({"err_no":501,"err_msg":"text empty or too long"})", jsonType);
        return;
    }
    // A missing or non-numeric level becomes 5. A missing per gives voice 1 instead, while a
    // non-numeric per still gives 5.
    auto level = [&req](const char *name) {
        bool ok = false;
        const int v = QString::fromStdString(req.get_param_value(name)).toInt(&ok);
        return ok ? v : 5;
    };
    SpeechSynthesizer::Voice voice;
    voice.speed = level("spd");
    voice.pitch = level("pit");
    voice.volume = level("vol");
    voice.person = req.has_param("per") ? level("per") : 1;
    const QByteArray pcm = m_context->speech.synthesize(text, voice);
    if (pcm.isEmpty()) {
        res.status = 500;
        res.set_content(R"({"err_no":500,"err_msg":"synthesis failed"})", jsonType);
        return;
    }
    // The raw PCM is wrapped as WAV at the synthesizer's sample rate.
    const QByteArray wav = WavEncoder::encode(pcm, m_context->speech.sampleRate());
    res.set_content(wav.constData(), size_t(wav.size()), "audio/wav");
}

void MozhuServer::servePicture(const httplib::Request &req, httplib::Response &res)
{
    const QString edition = QString::fromStdString(req.matches[1]);
    const QString name = QString::fromStdString(req.matches[2]);
    // Names that start with a dot or contain a backslash get 404 before any file is looked up.
    if (name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('\\'))) {
        res.status = 404;
        return;
    }
    // Edition 86 is served as GIF and 98 as JPEG, whether the picture comes from a file or is
    // drawn.
    const char *const type = edition == QLatin1String("86") ? "image/gif" : "image/jpeg";
    const QFileInfo info(
        QDir(m_context->config.dataDir).filePath(QStringLiteral("Public/Cf/%1cf/").arg(edition) + name));
    QFile file(info.filePath());
    if (info.isFile() && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        res.set_content(bytes.constData(), size_t(bytes.size()), type);
        return;
    }
    // No picture file: draw one from the code table. The name is the character and the
    // edition's extension.
    const QString extension =
        edition == QLatin1String("86") ? QStringLiteral(".gif") : QStringLiteral(".jpg");
    // The name must end with the edition's extension, in any case; e.g. edition 86 and "x.GIF" ask
    // the table for "x". A wrong extension or an empty drawing gives 404.
    const QByteArray drawn = name.endsWith(extension, Qt::CaseInsensitive)
                                 ? m_context->pictures.picture(edition, name.chopped(extension.size()))
                                 : QByteArray();
    if (drawn.isEmpty()) {
        res.status = 404;
        return;
    }
    res.set_content(drawn.constData(), size_t(drawn.size()), type);
}

void MozhuServer::serveMusic(const httplib::Request &req, httplib::Response &res)
{
    const QString name = QString::fromStdString(req.matches[1]);
    const DownloadCatalog::Entry entry = m_context->music.entry(name);
    QFile file(entry.path);
    // Files over 64 MiB are refused, because the whole file is read into memory below.
    if (!entry.isValid() || entry.size > 64 * 1024 * 1024 || !file.open(QIODevice::ReadOnly)) {
        res.status = 404;
        return;
    }
    const QString suffix = QFileInfo(name).suffix().toLower();
    // The content type comes from the lowercase suffix; any other suffix is sent as octet-stream.
    const char *type = suffix == QLatin1String("mp3")   ? "audio/mpeg"
                       : suffix == QLatin1String("ogg") ? "audio/ogg"
                       : suffix == QLatin1String("wav") ? "audio/wav"
                                                        : "application/octet-stream";
    const QByteArray bytes = file.readAll();
    res.set_content(bytes.constData(), size_t(bytes.size()), type);
}

void MozhuServer::serveDownload(const httplib::Request &req, httplib::Response &res)
{
    const DownloadCatalog::Entry entry = m_context->downloads.entry(QString::fromStdString(req.matches[1]));
    // The file is shared with the content provider, which outlives this call and reads the file in
    // pieces as the library sends it.
    auto file = std::make_shared<QFile>(entry.path);
    if (!entry.isValid() || !file->open(QIODevice::ReadOnly)) {
        res.status = 404;
        return;
    }
    // Size and checksum travel with the file so the receiver can tell a broken transfer.
    res.set_header("X-Content-SHA256", entry.sha256Hex.toStdString());
    // Digest carries the same hash as X-Content-SHA256, but as base64 of the raw bytes.
    res.set_header("Digest", "SHA-256=" + QByteArray::fromHex(entry.sha256Hex).toBase64().toStdString());
    // The declared length comes from the catalog entry, not from the open file.
    res.set_content_provider(size_t(entry.size), "application/octet-stream",
                             [file](size_t offset, size_t length, httplib::DataSink &sink) {
                                 // Each call seeks to the requested offset and sends at most 256
                                 // KiB; a failed seek or an empty read ends the transfer.
                                 if (!file->seek(qint64(offset)))
                                     return false;
                                 const QByteArray chunk =
                                     file->read(qint64(qMin<size_t>(length, 256 * 1024)));
                                 if (chunk.isEmpty())
                                     return false;
                                 return sink.write(chunk.constData(), size_t(chunk.size()));
                             });
}

void MozhuServer::servePage(const httplib::Request &req, httplib::Response &res)
{
    const PageController::Page page = m_pages->render(req);
    res.status = page.status;
    // A redirect uses the page's status and sends no body.
    if (!page.redirect.isEmpty()) {
        res.set_redirect(page.redirect.toStdString(), page.status);
        return;
    }
    res.set_content(page.body.toStdString(), page.contentType.toStdString());
    // With a file name set, the content is sent as an attachment under that name.
    if (!page.fileName.isEmpty())
        res.set_header("Content-Disposition", "attachment; filename=\"" + page.fileName.toStdString() + "\"");
}
