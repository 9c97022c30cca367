/*
 * Converts the settings' stored text fields into an ImeOptions, parsing the three code lengths and
 * the page size with fallbacks and copying the switches and actions as stored.
 */
#include "core/ime/imeoptions.h"

#include "core/app/settings.h"

#include <algorithm>

namespace
{
constexpr int kDefaultCodeLength = 4;
constexpr int kMaxPageSize = 10;
} // namespace

bool ImeOptions::isWholeNumber(const QString &text)
{
    bool ok = false;
    // Only ok matters here; toInt rejects "1.5" and empty text.
    text.trimmed().toInt(&ok);
    return ok;
}

int ImeOptions::codeLength(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : kDefaultCodeLength;
}

int ImeOptions::pageSizeOf(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Examples: "0" gives 1, " 25 " gives 10, "abc" gives 10.
    return ok ? std::clamp(value, 1, kMaxPageSize) : kMaxPageSize;
}

ImeOptions ImeOptions::fromSettings(const Settings &s)
{
    ImeOptions o;
    o.pageSize = pageSizeOf(s.Hxnum);
    o.uniqueCommitLength = codeLength(s.Zdmc);
    o.pushLength = codeLength(s.Dpmc);
    o.clearLength = codeLength(s.Qpmc);
    o.zRepeat = s.Zchongfu;
    o.secondThird = s.Fyxc;
    o.punctuationCommits = s.Dingzi;
    o.showCodes = s.Tishi;
    o.onlyWhenEmpty = s.Onlye;
    o.spaceAction = s.Kgaction;
    o.enterAction = s.Hcaction;
    return o;
}
