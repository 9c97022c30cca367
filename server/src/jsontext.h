// JSON text written directly, where building a QJsonObject only to write it out is the cost.
#pragma once

#include <QString>
#include <QVector>
#include <utility>

class JsonText
{
public:
    /// The object of text members `members` exactly as QJsonDocument writes it in its compact
    /// form: keys in ascending order, the same escapes (a character that is not valid UTF-16
    /// alone, such as half of a pair cut by a length limit, as \uXXXX). No key may repeat.
    static QString object(QVector<std::pair<QString, QString>> members);

private:
    static void appendString(QString &out, const QString &text);
};
