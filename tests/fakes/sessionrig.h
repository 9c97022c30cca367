// A whole typing session on fakes: clock, random source, clipboard, boxes, typing area, records store.
#pragma once

#include "core/app/settings.h"
#include "core/app/typingrecords.h"
#include "core/session/typingsession.h"
#include "fakes/fakeclipboard.h"
#include "fakes/fakeclock.h"
#include "fakes/fakemessageboxes.h"
#include "fakes/fakerandom.h"
#include "fakes/faketypingarea.h"
#include "fakes/recordinghooks.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

/// Everything a session needs, wired as the main window wires it: the typing area reports each change
/// to startSlot and each input goes through the session's event rules before it reaches the area.
class SessionRig
{
public:
    /// settings are copied; change rig.settings before calling start().
    explicit SessionRig(const Settings &settings = Settings());

    /// Builds the session, installs the start-up text and marks the window ready.
    void start(const QString &startupTitle = QStringLiteral("快捷键介绍"),
               const QString &startupText = QStringLiteral("F3重打 F4载文"));

    /// Virtual-key downs from the global key source.
    void keys(std::initializer_list<int> vks);
    /// One input-method commit: through the event rules, then into the area unless swallowed.
    /// composition is the composition text the same event leaves standing.
    void commit(const QString &text, const QString &composition = QString());
    /// An input-method event that only changes the composition text (nothing is committed).
    void compose(const QString &composition);
    /// Commits each character of text on its own.
    void commitEach(const QString &text);
    /// A Backspace key press that reaches the area (deletes one committed character).
    void backspace(bool autoRepeat = false);
    /// A key press of another key; returns whether the session swallowed it.
    bool press(int qtKey, const QString &text = QString());

    Settings settings;
    QTemporaryDir storeDir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<TypingRecords> records;
    FakeClock clock;
    FakeRandom random;
    FakeClipboard clipboard;
    FakeMessageBoxes boxes;
    FakeTypingArea area;
    RecordingHooks hooks;
    std::unique_ptr<TypingSession> session;
};
