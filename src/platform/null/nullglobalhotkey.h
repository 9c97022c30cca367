// No system-wide hotkeys: every grab fails quietly.
#pragma once

#include "core/platform/globalhotkey.h"

class NullGlobalHotkey : public GlobalHotkey
{
public:
    int add(int, int, std::function<void()>) override { return 0; }
    void remove(int) override {}
};
