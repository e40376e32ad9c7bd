// The options record: storage, defaults, and its file "options.dat" in the
// settings folder.
#include "game/screens/saved/gameoptions.h"

#include "game/screens/saved/settingsfolder.h"

#include <climits>
#include <cstring>

GameOptions g_options = {};

namespace {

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

} // namespace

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
