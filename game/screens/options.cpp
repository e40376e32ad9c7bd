// The options record and the prize counters: storage, defaults, and their
// files "options.dat" and "quellwick.prize" in the settings folder.
#include "game/screens/options.h"

#include "game/screens/settings.h"

#include <climits>
#include <cstring>

GameOptions g_options = {};
int32_t g_prizes[kPrizeCount] = {};

namespace {

constexpr const char* kOptionsFileName = "options.dat";
constexpr const char* kPrizeFileName = "quellwick.prize";

int32_t raisedByOne(int32_t value) {
    return value < INT32_MAX ? value + 1 : value;
}

// Every byte but the run counter is a byte of the file as it stands.
void encodeOptions(const GameOptions& options, uint8_t* out) {
    std::memcpy(out, &options, kOptionsFileSize);
    putInt32LE(out + offsetof(GameOptions, runCount), options.runCount);
}

void decodeOptions(const uint8_t* in, GameOptions& options) {
    std::memcpy(&options, in, kOptionsFileSize);
    options.runCount = getInt32LE(in + offsetof(GameOptions, runCount));
}

void encodePrizes(uint8_t* out) {
    for (int i = 0; i < kPrizeCount; ++i)
        putInt32LE(out + 4 * i, g_prizes[i]);
}

void decodePrizes(const uint8_t* in) {
    for (int i = 0; i < kPrizeCount; ++i)
        g_prizes[i] = getInt32LE(in + 4 * i);
}

} // namespace

void raisePrize(PrizeId id) {
    int32_t& counter = prizeCounter(id);
    counter = raisedByOne(counter);
}

void setDefaultOptions() {
    g_options.sound = 1;
    g_options.effects = 1;
    g_options.music = 1;
    g_options.runCount = 0;
    g_options.reserved8 = 0;
    g_options.reserved58 = 0;
}

void loadOptions() {
    uint8_t image[kOptionsFileSize];
    encodeOptions(g_options, image);
    const SavedFileRead read = readSettingsFile(kOptionsFileName, image, sizeof image);
    if (read.status != SavedFileRead::Read) {
        setDefaultOptions();
        return;
    }
    // The bytes that arrived replace the record's; a short file then gets the
    // defaults over them and is left as it is on disk.
    decodeOptions(image, g_options);
    if (read.count == kOptionsFileSize) {
        g_options.runCount = raisedByOne(g_options.runCount);
        saveOptions();
    } else {
        setDefaultOptions();
    }
}

void saveOptions() {
    uint8_t image[kOptionsFileSize];
    encodeOptions(g_options, image);
    writeSettingsFile(kOptionsFileName, image, sizeof image);
}

void resetPrizes() {
    std::memset(g_prizes, 0, sizeof g_prizes);
}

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
