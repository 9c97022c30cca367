// One decoded and verified API call, as the endpoint handlers see it.
#pragma once

#include "formdecoder.h"
#include "useraccount.h"

#include <QString>

class ApiRequest
{
public:
    FormFields fields;
    UserAccount user;   ///< the account of the token; invalid when logged out
    QString remoteAddr; ///< the caller's address

    /// A parameter as text (UTF-8), empty when absent. A NUL inside stays: a name or password is
    /// never cut short at one.
    QString text(const char *name) const { return FormDecoder::text(fields.value(name)); }
    bool has(const char *name) const { return !fields.value(name).isEmpty(); }
    /// A parameter as an integer; `fallback` when absent or not a number.
    qint64 integer(const char *name, qint64 fallback = 0) const;
    /// A parameter as a number; `fallback` when absent or not a number (a trailing "%" is allowed).
    double number(const char *name, double fallback = 0) const;
};
