// The real random source.
#pragma once

#include "core/session/randomsource.h"

/// RandomSource over QRandomGenerator::global().
class SystemRandom : public RandomSource
{
public:
    quint32 next() override;
};
