// Endpoints of the account: sign-in, base information, login, record increments, settings.
#pragma once

#include <QtGlobal>

class ApiRequest;
class ApiRouter;
class ServiceContext;

class AccountApi
{
public:
    /// Registers "/Api/Sign/sign", "/Api/System/getBaseInfo", "/Api/User/login",
    /// "/Api/User/incrUserRecord" and "/Api/Setting/updateSetting".
    static void registerRoutes(ApiRouter &router, ServiceContext &context);
    /// Reads the four pending-increment fields; false when one is negative or beyond what one
    /// person can type between two uploads.
    static bool readIncrements(const ApiRequest &r, int *records, qint64 *keys, double *time, qint64 *words);
};
