// Storage of the options record and the prize counters, and the counter rules
// that do not touch a file.
#include "game/screens/options.h"

#include <climits>

GameOptions g_options = {};
int32_t g_prizes[kPrizeCount] = {};

void raisePrize(PrizeId id) {
    int32_t& counter = prizeCounter(id);
    if (counter < INT32_MAX) counter += 1;
}
