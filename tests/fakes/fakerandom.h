// A seeded random source: the same seed gives the same numbers.
#pragma once

#include "core/session/randomsource.h"

#include <random>

class FakeRandom : public RandomSource
{
public:
    explicit FakeRandom(quint32 seed = 1)
        : engine_(seed)
    {
    }
    quint32 next() override { return engine_(); }

private:
    std::mt19937 engine_;
};
