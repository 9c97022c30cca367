// Endpoints that hand out texts: competitions, random, web and cloud groups, airdrops, lookups.
#pragma once

class ApiRouter;
class ServiceContext;

class TextApi
{
public:
    /// Registers the "/Api/Text/…" endpoints, "/Api/AirdropText/getCurrentAirdropText" and
    /// "/Api/Bm/doSearch".
    static void registerRoutes(ApiRouter &router, ServiceContext &context);
};
