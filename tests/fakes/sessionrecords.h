// Finished sessions as the practice history keeps them, made up for the history tests.
#pragma once

#include "core/history/sessionrecord.h"

/// A session with the figures the statistics read; its result line names the title and speed.
inline SessionRecord madeUpSession(const QDateTime &at, double speed, double keystrokes, double codeLength,
                                   int characters, double seconds, const QString &title)
{
    SessionRecord s;
    s.finishedAt = at;
    s.speed = speed;
    s.keystrokes = keystrokes;
    s.codeLength = codeLength;
    s.characters = characters;
    s.textLength = characters;
    s.seconds = seconds;
    s.title = title;
    s.resultLine = title + QStringLiteral(" 速度") + QString::number(speed);
    return s;
}
