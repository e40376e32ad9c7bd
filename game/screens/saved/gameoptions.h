// The saved options record `g_options` and its file "options.dat" in the
// settings folder (settingsfolder.h): layout, defaults, load and save.
#pragma once
#include <cstddef>
#include <cstdint>

// The options record, held with the same layout as its 108-byte file. A switch
// byte counts as on whenever it is not 0 (a damaged file may hold 2-255).
struct GameOptions {
    uint8_t sound;   // sound effects on/off
    uint8_t effects; // visual extras (menu lights, flickering lamps) on/off
    uint8_t music;   // songs on/off
    uint8_t reserved3;
    int32_t runCount; // whole starts counted so far; the logo shows below 3
    uint8_t reserved8;
    uint8_t reserved9[49];
    uint8_t reserved58;
    uint8_t reserved59[49];
};

constexpr size_t kOptionsFileSize = 108;
static_assert(sizeof(GameOptions) == kOptionsFileSize, "options record is 108 bytes");
static_assert(offsetof(GameOptions, sound) == 0 && offsetof(GameOptions, effects) == 1 &&
                  offsetof(GameOptions, music) == 2 && offsetof(GameOptions, reserved3) == 3,
              "switch bytes");
static_assert(offsetof(GameOptions, runCount) == 4, "run counter at offset 4");
static_assert(offsetof(GameOptions, reserved8) == 8 && offsetof(GameOptions, reserved9) == 9 &&
                  offsetof(GameOptions, reserved58) == 58 &&
                  offsetof(GameOptions, reserved59) == 59,
              "reserved bytes");

extern GameOptions g_options;

// A switch is on for any non-zero byte.
inline bool optionOn(uint8_t value) {
    return value != 0;
}
// Turning a switch over gives 1 for 0 and 0 for anything else.
inline void toggleOption(uint8_t& value) {
    value = value == 0 ? 1 : 0;
}

// Writes the defaults (switches on, run count 0, bytes 8 and 58 zero) into
// g_options; every other byte keeps what it held.
void setDefaultOptions();
// Reads "options.dat": a whole file raises the run count and is saved at once;
// a missing or short one gives the defaults and nothing is written. One that
// cannot be read gives the defaults too and is not written for the rest of
// the run.
void loadOptions();
// Writes g_options to "options.dat"; fails silently.
void saveOptions();
