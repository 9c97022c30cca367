// One finished practice session as the history keeps it.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

struct SessionRecord {
    qint64 id = 0;
    QDateTime finishedAt;
    int mode = 0; ///< 0 normal, 1 free, 2 blind, 3 listen
    QString title;
    int segment = 0;
    int textLength = 0;
    QByteArray textDigest; ///< SHA-1 of the text, hex: the same text typed again has the same digest
    // The metrics, as the result row shows them.
    double speed = 0;      ///< 速度, characters per minute (penalised for wrong characters)
    double keystrokes = 0; ///< 击键, keys per second
    double codeLength = 0; ///< 码长, keys per character
    int characters = 0;    ///< 字数
    double seconds = 0;    ///< 时间, exact
    int backspaces = 0;    ///< 回改
    int imeBackspaces = 0; ///< 退格
    int enters = 0;        ///< 回车
    int keys = 0;          ///< 键数
    int selections = 0;    ///< 选重
    QString accuracy;      ///< 键准, as shown
    QString handRatio;     ///< 键法, as shown
    int retypes = 0;       ///< 重打
    QString wordRate;      ///< 打词, as shown
    int wrongCount = 0;    ///< 错字
    QString resultLine;
    QString wrongCharacters; ///< the reference characters typed wrong, in text order

    /// The 15 cells of a result row (速度 … 错字) read into the fields above.
    void setFromRowCells(const QStringList &cells);
};

Q_DECLARE_METATYPE(SessionRecord)
