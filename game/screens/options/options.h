// The options screen: the sound, music and effects switches (the options
// record itself is saved/gameoptions.h). A press past the guard on a
// switch's band turns it over at once and saves "options.dat"; a press
// above or below the switches leads back to the main menu. The screen acts
// on the press, so a button held on a band turns its switch over again
// every 31 frames. It starts from nothing of its own: the menu only switches
// to it.
#pragma once
#include <cstdint>

#include "game/screens/common/pointer.h"

constexpr int32_t kOptionsInputGuard = 30;

// What a press at window y does (x does not matter).
enum class OptionsBand { None, Sound, Music, Effects, Menu };
// The bands, exclusive at both edges: 130-184 sound, 200-254 music, 270-324
// effects, below 120 or above 378 the menu; the rest does nothing.
OptionsBand optionsBandAt(int32_t y);

// One frame's press and the frame count: held past the guard on a band,
// the band acts (a switch: turned over, its effect, saved, the click when
// sound is now on, the count starts again).
void optionsStep(const PointerInput& in);

// One frame of the options screen (Windows build only).
void runOptionsScreen();
