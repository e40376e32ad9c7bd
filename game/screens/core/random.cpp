// The game's random generator and its five state words.
#include "game/screens/core/random.h"

#include <cstdlib>

uint32_t g_randX = 0;
uint32_t g_randY = 0;
uint32_t g_randZ = 0;
uint32_t g_randW = 0;
uint32_t g_randT = 0;

uint32_t randNext() {
    g_randT -= (g_randX << 11) ^ g_randX;
    g_randX = g_randY;
    g_randY = g_randZ;
    g_randZ = g_randW;
    g_randW = (g_randW >> 19) ^ g_randW ^ ((g_randT >> 8) ^ g_randT);
    return g_randW;
}

namespace {

// X, then Y and Z from the next two rand() values.
void fillWords(uint32_t x) {
    g_randX = x;
    g_randY = static_cast<uint32_t>(rand()) * g_randX;
    g_randZ = static_cast<uint32_t>(rand()) * g_randX + g_randY;
}

} // namespace

void randSeed(uint32_t seed) {
    srand(seed);
    uint32_t x = static_cast<uint32_t>(rand());
    // A first rand() of 0 zeroes X, Y and Z. With W and T also 0 (right after
    // start-up) every draw would then be 0 for the whole run: only in that
    // case are the words taken from the next non-zero value.
    const bool stuck = x == 0 && g_randW == 0 && g_randT == 0;
    while (stuck && x == 0)
        x = static_cast<uint32_t>(rand());
    fillWords(x);
}

int32_t randInt(int32_t a, int32_t b) {
    const uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a);
    if (span == 0) return 0;
    const uint32_t draw = randNext();
    return static_cast<int32_t>(draw % span + static_cast<uint32_t>(a));
}

float randFloat(float a, float b) {
    const double span = static_cast<double>(b) - static_cast<double>(a);
    const double draw = static_cast<double>(randNext());
    return static_cast<float>(draw * span * (1.0 / 4294967296.0) + static_cast<double>(a));
}
