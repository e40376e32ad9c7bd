// Sound effects of play, gated by the sound switch of the options.
#include "game/play/effects.h"

#include "game/screens/options.h"

void playEffect(SoundId id, int frequency, int volumeIndex) {
    if (!optionOn(g_options.sound)) return;
    playSample(g_samples[static_cast<int>(id)], frequency, volumeIndex, 0.0f, 255);
}
