// Endpoints of the sect challenge: the list of rivals on a text and the start of a challenge.
#pragma once

class ApiRouter;
class ServiceContext;

class ChallengeApi
{
public:
    /// Registers "/Api/Rank/getSectChallengeList" and "/Api/Sect/sectChallenge".
    static void registerRoutes(ApiRouter &router, ServiceContext &context);
};
