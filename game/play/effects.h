// Starting the game's sound effects from play: each plays only while the
// player's sound switch is on, with pan 0.
#pragma once
#include "game/screens/sound.h"

constexpr int kDefaultFrequency = -1;
constexpr int kDefaultVolume = 200;

void playEffect(SoundId id, int frequency = kDefaultFrequency, int volumeIndex = kDefaultVolume);
