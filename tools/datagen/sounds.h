// The game's sound effects and voice lines, as named mono sounds.
#pragma once

#include <string>
#include <vector>

#include "tools/datagen/layout.h"
#include "tools/datagen/synth.h"

namespace datagen {

struct NamedSound {
    std::string name;
    Sound sound;
};

// Every synthesized effect (all samples but the two voice lines).
std::vector<NamedSound> makeEffects();
// "get ready" and the cheer, spoken by espeak-ng when it is installed, else
// synthesized stand-ins.
NamedSound makeGetReady();
NamedSound makeCheer();

// The two songs as stereo loops (left/right interleaved) at 44100 Hz; the
// last sample joins the first.
struct Song {
    std::string name;
    int rate = 44100;
    std::vector<float> stereo;
};
Song makeMenuSong();
Song makeGameSong();

} // namespace datagen
