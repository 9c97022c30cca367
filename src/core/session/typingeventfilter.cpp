#include "core/session/typingeventfilter.h"

#include "core/app/settings.h"
#include "core/app/shortcuttable.h"
#include "core/session/keymonitor.h"

#include <QStringList>

TypingEventFilter::TypingEventFilter(KeyMonitor &monitor, const Settings &settings)
    : monitor_(monitor)
    , settings_(settings)
{
}

QString TypingEventFilter::returnShortcut(const Settings &s)
{
    return ShortcutTable::returnKey(s);
}

void TypingEventFilter::focusChanged(bool focused)
{
    monitor_.setFocusMark(focused);
}

bool TypingEventFilter::process(const TypingInput &input, const Context &context)
{
    KeyCounters &c = monitor_.counters();
    const bool imEvent = input.kind == TypingInput::InputMethod;

    if (monitor_.publishedPosition() > 2 && c.keys == 0)
        monitor_.setFallback(true);

    lastInput_ = input.text;

    if (monitor_.fallback()) {
        ++c.keys;
        if (!input.text.isEmpty() && input.text == previousComposition_)
            --c.keys;
        if (imEvent && previousComposition_.isEmpty() && input.composition.isEmpty())
            --c.keys;
        if (imEvent)
            previousComposition_ = input.composition;
    }

    // An input method announces each word with a composition-only event before its commit: only a
    // commit ends the wait for the session's first input, or that word's keys would count as typed.
    const bool compositionOnly = imEvent && input.text.isEmpty();
    if (!firstCaptured_ && !compositionOnly) {
        firstCaptured_ = true;
        if (!input.text.isEmpty())
            firstCommit_ = input.text;
    }

    if (monitor_.systemInputMethod()) {
        static const QStringList digits = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                           QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                           QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("0")};
        static const QStringList symbols = {QStringLiteral(";"), QStringLiteral("'")};
        static const QStringList wideSymbols = {QStringLiteral("；"), QStringLiteral("‘"),
                                                QStringLiteral("’")};
        const bool literal =
            (digits.contains(input.text) || (settings_.SymbolSelectRepeat && symbols.contains(input.text))) &&
            !input.autoRepeat;
        const bool wide = settings_.SymbolSelectRepeat && wideSymbols.contains(input.text);
        if ((literal || wide) && c.selections > 0)
            --c.selections;
    }

    lastCommitLength_ = input.text.size();
    if (lastCommitLength_ > 1)
        wordCharacters_ += lastCommitLength_;

    if (context.typedLength == 0 && context.page == 1 && context.restart)
        context.restart();

    // With the built-in input method in use, a system input method's events are swallowed; the
    // panel's own commits are the typing.
    if (imEvent)
        return !monitor_.systemInputMethod() && !input.builtIn;

    switch (input.key) {
    case Qt::Key_Backspace: {
        if (monitor_.fallback())
            ++c.allBackspaces;
        ++c.committedBackspaces;
        --lastCommitLength_;
        int b = c.allBackspaces - c.committedBackspaces;
        if (input.autoRepeat) {
            // Repeated Backspaces arrive faster than the key source reports them: catch up.
            if (backspaceRepeatMark_ < b) {
                const int d = context.tuigeShown - b;
                if (d > 0) {
                    c.committedBackspaces += d;
                    b = c.allBackspaces - c.committedBackspaces;
                }
            }
            backspaceRepeatMark_ = b;
        }
        if (b < 0)
            c.committedBackspaces = c.allBackspaces;
        return false;
    }
    case Qt::Key_Return:
        if (monitor_.fallback())
            ++c.enters;
        if (context.runShortcut) {
            const QString shortcut = returnShortcut(settings_);
            if (!shortcut.isEmpty())
                context.runShortcut(shortcut);
        }
        return true;
    case Qt::Key_Enter:
        if (monitor_.fallback())
            ++c.enters;
        return true;
    default:
        return input.cut;
    }
}

void TypingEventFilter::reset()
{
    // The last input survives the reset: the input that started the session is still booked.
    firstCommit_.clear();
    firstCaptured_ = false;
    wordCharacters_ = 0;
    backspaceRepeatMark_ = 0;
}
