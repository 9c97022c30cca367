// The wall clock.
#pragma once

#include "clock.h"

class SystemClock : public Clock
{
public:
    qint64 nowSecs() const override;
};
