// The program-wide helpers that run the program's own message boxes modally.
#pragma once

#include <QString>

/// Each helper creates a box without parent, runs it and returns 1 for OK/"是", 0 otherwise.
class MessageBoxes
{
public:
    static int info(const QString &msg);
    static int error(const QString &msg);
    static int question(const QString &msg);
    static int result(const QString &msg);
};

inline int showInfoBox(const QString &msg)
{
    return MessageBoxes::info(msg);
}
inline int showErrorBox(const QString &msg)
{
    return MessageBoxes::error(msg);
}
inline int showQuestionBox(const QString &msg)
{
    return MessageBoxes::question(msg);
}
inline int showResultBox(const QString &msg)
{
    return MessageBoxes::result(msg);
}
