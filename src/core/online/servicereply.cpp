/*
 * Reduces the raw reply pairs to one code, message and kind, and only the last pair counts. A
 * failed or empty transfer stays Failed with code -1.
 */
#include "core/online/servicereply.h"

ServiceReply ServiceReply::from(bool ok, const ReplyList &replies)
{
    ServiceReply reply;
    if (!ok || replies.isEmpty())
        return reply;
    reply.code = replies.last().first;
    reply.msg = replies.last().second;
    switch (reply.code) {
    case -1:
        reply.kind = Failed;
        break;
    case 0:
        reply.kind = Success;
        break;
    case 1:
        reply.kind = Refused;
        break;
    default:
        reply.kind = Other;
    }
    return reply;
}
