// Starting the game's samples and songs the way every caller does: a sample
// only while the sound switch is on, a song only while the music switch is
// on, and the menu and game songs started and stopped in one place. The calls
// reach the sound layer through g_audioOutput, which tests point at a
// recorder.
#pragma once
#include <cstdint>

#include "game/screens/sound/soundfiles.h"

// The sound layer's calls that the game's samples and songs go through.
struct AudioOutput {
    void (*playSample)(uint32_t sample, int frequency, int volumeIndex, float pan, int fifth);
    uint32_t (*playMusic)(const char* name, uint32_t* channelVariable, bool loop);
    void (*stopMusic)(uint32_t* stream);
    void (*resumeAudio)();
};

// The real sound layer (sound.h).
extern const AudioOutput kSoundLayerOutput;
// Where the calls go; the sound layer unless a test put a recorder here.
extern AudioOutput g_audioOutput;

constexpr int kOwnFrequency = -1; // the sample's own rate
constexpr int kEffectVolume = 200;

// Plays a sample centred, when sound is on.
void playSound(SoundId id, int frequency = kOwnFrequency, int volumeIndex = kEffectVolume);
// One of the four shot samples, drawn on every call, played when sound is on.
void playShotSound();

// The menu song starts when none plays and music is on.
void startMenuSong();
// The menu song stops (when one plays) and its handle is cleared.
void stopMenuSong();
// The game song starts when music is on.
void startGameSong();
// The game song stops (when one plays) and its handle is cleared.
void stopGameSong();
// All output goes on again after a pause.
void resumeSound();
