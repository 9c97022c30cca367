// What the publisher window shares with the rest of the program.
#pragma once

#include "core/session/charactercollections.h"
#include "core/session/clipboard.h"

#include <QString>

/// Program-wide values the publisher window reads and writes; one instance, owned by the main window.
struct PublisherContext {
    QString mode = QStringLiteral("发文"); ///< publisher mode, "发文" or "挑战", set before each opening
    QString article;                       ///< publisher article; persists between openings
    QString sourceName;                    ///< text of the selected list entry
    CharacterCollections *collections = nullptr; ///< the session's wrong/slow collections (in memory)
    Clipboard *clipboard = nullptr;              ///< the system clipboard adapter
};
