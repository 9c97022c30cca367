// The HTTP side of the service: routes, worker threads, start and stop.
#pragma once

#include <QString>
#include <memory>
#include <thread>

#include <string>

namespace httplib
{
class ContentReader;
class Server;
struct Request;
struct Response;
} // namespace httplib

class ApiRouter;
class Clock;
class PageController;
class ServiceConfig;
class ServiceContext;

/// One running service. `start` prepares storage, binds the port and serves on a background
/// thread (its requests on a pool of worker threads); `stop` ends it and closes storage.
class MozhuServer
{
public:
    MozhuServer(const ServiceConfig &config, const Clock &clock);
    ~MozhuServer();
    MozhuServer(const MozhuServer &) = delete;
    MozhuServer &operator=(const MozhuServer &) = delete;

    /// Returns once the service accepts connections, or false with `error` set.
    bool start(QString *error);
    /// Blocks while the service runs (the executable's main loop).
    void wait();
    void stop();
    /// The bound port (the chosen one when the configuration asked for port 0).
    int port() const { return m_port; }
    ServiceContext &context() { return *m_context; }

private:
    void setupRoutes();
    /// Reads a form body of at most `--max-body` bytes into `body`; false with the status set
    /// (413 above the limit, 400 for a broken or multipart body) otherwise.
    bool readForm(const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader,
                  std::string *body) const;
    void serveApi(const httplib::Request &req, const std::string &body, httplib::Response &res);
    void serveSpeech(const httplib::Request &req, httplib::Response &res);
    void servePicture(const httplib::Request &req, httplib::Response &res);
    void serveDownload(const httplib::Request &req, httplib::Response &res);
    void serveMusic(const httplib::Request &req, httplib::Response &res);
    void servePage(const httplib::Request &req, httplib::Response &res);

    std::unique_ptr<ServiceContext> m_context;
    std::unique_ptr<ApiRouter> m_router;
    std::unique_ptr<PageController> m_pages;
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_thread;
    int m_port = 0;
};
