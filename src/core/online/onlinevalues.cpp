/*
 * Hands out the one OnlineValues of the process, built on first use.
 */
#include "core/online/onlinevalues.h"

OnlineValues &onlineValues()
{
    static OnlineValues values;
    return values;
}
