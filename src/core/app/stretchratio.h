// The user's answer to "界面比例设置": three positive integers.
#pragma once

#include <QString>

/// Parses a ratio answer such as "6:2:2" (full-width colons allowed).
class StretchRatio
{
public:
    /// On success the three factors are set and the error is empty; otherwise the error is
    /// "比例格式不正确！" (not three parts) or "比例必须为正整数！" (a part is not a positive integer).
    static StretchRatio parse(const QString &answer);

    /// "比例格式：" + the current factors + "，重启软件生效".
    static QString prompt(int reference, int typing, int table);

    bool isValid() const { return error.isEmpty(); }

    int reference = 0;
    int typing = 0;
    int table = 0;
    QString error;
};
