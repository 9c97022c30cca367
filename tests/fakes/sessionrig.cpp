/*
 * Builds a TypingSession on fakes and feeds it input the way the main window would. The store
 * opens an INI file inside storeDir, which the header declares earlier so it exists first. start
 * must run before any input call.
 */
#include "fakes/sessionrig.h"

SessionRig::SessionRig(const Settings &initial)
    : settings(initial)
    , store(
          std::make_unique<QSettings>(storeDir.filePath(QStringLiteral("records.ini")), QSettings::IniFormat))
    , records(std::make_unique<TypingRecords>(*store))
    , random(7)
{
}

void SessionRig::start(const QString &startupTitle, const QString &startupText)
{
    // Records for the fake clock's date are loaded before the session is built on them.
    records->load(clock.now().date());
    session = std::make_unique<TypingSession>(settings, *records, clock, random, area, clipboard, boxes);
    session->setHooks(&hooks);
    // From here on every change to the area calls startSlot, as a text edit's change signal would.
    area.onChanged = [this] { session->startSlot(); };
    session->setStartupText(startupTitle, startupText);
    session->markWindowReady();
}

void SessionRig::keys(std::initializer_list<int> vks)
{
    for (int vk : vks)
        session->keyMonitor().onGlobalKeyDown(vk);
}

void SessionRig::commit(const QString &text, const QString &composition)
{
    // Only text the session did not swallow reaches the area, which then reports the change
    // through onChanged.
    if (!session->handleTypingInput(TypingInput::commit(text, composition)))
        area.insert(text);
}

void SessionRig::compose(const QString &composition)
{
    session->handleTypingInput(TypingInput::commit(QString(), composition));
}

void SessionRig::commitEach(const QString &text)
{
    for (const QChar c : text)
        commit(QString(c));
}

void SessionRig::backspace(bool autoRepeat)
{
    if (!session->handleTypingInput(
            TypingInput::keyPress(Qt::Key_Backspace, QStringLiteral("\b"), autoRepeat)))
        area.backspace();
}

bool SessionRig::press(int qtKey, const QString &text)
{
    return session->handleTypingInput(TypingInput::keyPress(qtKey, text));
}
