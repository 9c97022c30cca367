// How the parts of the main window add their menu commands.
#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

/// Adds a menu command: its name and its handler (the argument is the chosen entry's caption).
using CommandRegistrar = std::function<void(const QString &, std::function<void(const QString &)>)>;

/// Adds commands that call a method of `object` without arguments; the caption is not needed there.
template <class Object>
void addMethodCommands(const CommandRegistrar &add, Object *object,
                       std::initializer_list<std::pair<const char *, void (Object::*)()>> commands)
{
    for (const auto &command : commands) {
        const auto method = command.second;
        add(QString::fromLatin1(command.first), [object, method](const QString &) { (object->*method)(); });
    }
}
