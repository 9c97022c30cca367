// Randomness for the session (the placeholder shuffle).
#pragma once

#include <QtGlobal>

/// A uniform source of 32-bit numbers; tests pass a seeded one.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    /// The next uniformly distributed number.
    virtual quint32 next() = 0;
};
