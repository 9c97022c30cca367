// The shared services the main window's parts are built from.
#pragma once

#include "gui/main/commandregistrar.h"

#include <QString>

#include <functional>

class Clipboard;
class CodeTableCache;
class CodeTableService;
class MainWindow;
class MainWindowEvents;
class MenuBuilder;
class MessageBoxes;
class PageOpener;
class Platform;
class RandomSource;
class SessionClock;
struct Settings;
class TypingRecords;
class TypingSession;
class Waiter;

/// Built by the main window before any of its parts, and outliving them all. A part takes what it
/// uses from here, registers its commands through `commands`, and reaches other parts only through
/// signals or the objects the window hands it.
struct MainWindowContext {
    using CommandRegistrar = ::CommandRegistrar;

    Settings &settings;
    TypingRecords &records;
    TypingSession &session;
    CodeTableService &codeTable;
    CodeTableCache &tableCache;
    const SessionClock &clock;
    RandomSource &random;
    Clipboard &clipboard;
    MessageBoxes &boxes;
    Waiter &waiter;
    Platform &platform;
    MenuBuilder &menus;
    CommandRegistrar commands;
    PageOpener &pages;
    MainWindow &window;
    MainWindowEvents &events;
};
