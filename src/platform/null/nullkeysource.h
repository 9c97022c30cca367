// No global keys: Wayland, offscreen runs and tests. The typing area then counts keys itself.
#pragma once

#include "core/platform/keysource.h"

/// Delivers nothing and reports no error: the absence of global keys is normal here.
class NullKeySource : public KeySource
{
public:
    int start(Handler onKeyDown) override;
    void stop() override {}
    bool isLive() const override { return false; }
};
