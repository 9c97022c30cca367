// How callers read a reply of the web service.
#pragma once

#include "core/online/httpapi.h"

#include <QString>

/// The reply convention: a failed transfer, an empty list or code -1 is a failure ("网络错误！"),
/// code 0 success (data as JSON text in msg), code 1 a refusal whose msg is for the user.
struct ServiceReply {
    enum Kind { Failed, Success, Refused, Other };

    Kind kind = Failed;
    int code = -1;
    QString msg;

    /// Reads the last pair of the list.
    static ServiceReply from(bool ok, const ReplyList &replies);

    /// The notice every caller shows for a failure.
    static QString networkError() { return QStringLiteral("网络错误！"); }
};
