// The prize counters: storage, the saturating raise, and their file
// "quellwick.prize" in the settings folder.
#include "game/screens/saved/prizecounters.h"

#include "game/screens/saved/savedfile.h"
#include "game/screens/saved/settingsfolder.h"

#include <climits>
#include <cstring>

// Indexed by PrizeId and zero until loadPrizes fills it.
int32_t g_prizes[kPrizeCount] = {};

namespace {

// Writes each counter as 4 little-endian bytes at offset 4*id, which gives 60 bytes in PrizeId
// order.
void encodePrizes(uint8_t* out) {
    for (int i = 0; i < kPrizeCount; ++i)
        putInt32LE(out + 4 * i, g_prizes[i]);
}

void decodePrizes(const uint8_t* in) {
    for (int i = 0; i < kPrizeCount; ++i)
        g_prizes[i] = getInt32LE(in + 4 * i);
}

} // namespace

// Counts up to INT32_MAX and stays there instead of overflowing. Nothing is written here;
// savePrizes stores it.
void raisePrize(PrizeId id) {
    int32_t& counter = prizeCounter(id);
    if (counter < INT32_MAX) counter += 1;
}

void resetPrizes() {
    std::memset(g_prizes, 0, sizeof g_prizes);
}

// Only an exact 60-byte read is decoded. A partial read is thrown away and all counters go to
// zero, not just the missing ones.
void loadPrizes() {
    uint8_t image[kPrizeFileSize];
    const SavedFileRead read = readSettingsFile(kPrizeFileName, image, sizeof image);
    if (read.status == SavedFileRead::Read && read.count == kPrizeFileSize) {
        decodePrizes(image);
    } else {
        resetPrizes();
    }
}

void savePrizes() {
    uint8_t image[kPrizeFileSize];
    encodePrizes(image);
    writeSettingsFile(kPrizeFileName, image, sizeof image);
}
