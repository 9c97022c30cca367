// The four built-in lists of common characters (常用单字).
#pragma once

#include "core/text/menuentry.h"

#include <QList>
#include <QString>

/// The common-character lists installed by `qwSlot`, `zwSlot`, `hwSlot` and `ywSlot`.
class CommonCharacters
{
public:
    struct List {
        /// The list's name: menu caption and title of the installed text.
        QString name;
        /// The main window's command for the list.
        QString command;
        QString text;
    };

    /// "常用单字前五百", "常用单字中五百", "常用单字后五百" (500 characters each) and "常用单字前1500"
    /// (the three joined in that order), in menu order.
    static const QList<List> &lists();

    /// One menu entry per list, in menu order (captions and commands of lists()).
    static QList<MenuEntry> entries();

    /// The list named name; nullptr for any other name.
    static const List *find(const QString &name);
};
