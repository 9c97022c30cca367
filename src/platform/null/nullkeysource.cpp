/*
 * Starting returns 0 and never calls the handler.
 */
#include "platform/null/nullkeysource.h"

int NullKeySource::start(Handler)
{
    return 0;
}
