// Endpoints that take what the program reports: results, records, logs, web group posts.
#pragma once

class ApiRouter;
class ServiceContext;

class UploadApi
{
public:
    /// Registers "/Api/Rank/uploadResult", "/Api/Record/uploadRecord", "/Api/PcLog/uploadLog"
    /// and "/Api/Rank/sendToWebGroup".
    static void registerRoutes(ApiRouter &router, ServiceContext &context);
};
