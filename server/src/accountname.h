// Account names: what a name may contain and the key two names are told apart by.
#pragma once

#include <QString>

/// Rules for account names. Two names are the same account name when their keys are equal: the
/// key folds width and compatibility forms (NFKC), letter case, and Cyrillic and Greek letters
/// that look like Latin ones, so "Alice", "ＡＬＩＣＥ" and "Аlice" (Cyrillic А) cannot be three
/// accounts.
class AccountName
{
public:
    static constexpr int minLength = 2;
    static constexpr int maxLength = 20;

    /// The comparison key of `name`.
    static QString key(const QString &name);
    /// True when `name` holds a character that is invisible or changes how the text around it
    /// is shown: control characters (NUL among them), zero-width and bidirectional format
    /// characters, the soft hyphen and the other format characters.
    static bool hasHiddenCharacters(const QString &name);
    /// True when `name` holds a control character (NUL among them); no account name does.
    static bool hasControlCharacters(const QString &name);
    /// Why `name` cannot be registered (a message for the user), or empty when it can.
    static QString registrationProblem(const QString &name);
};
