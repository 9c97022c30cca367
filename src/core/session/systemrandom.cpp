/*
 * Draws each 32-bit value from Qt's shared global generator.
 */
#include "core/session/systemrandom.h"

#include <QRandomGenerator>

quint32 SystemRandom::next()
{
    return QRandomGenerator::global()->generate();
}
