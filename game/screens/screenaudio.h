// What the screens around the play reach outside their own state for: the
// sample and song calls of the sound layer and the resume of paused audio.
// The program passes the sound layer itself; tests pass recorders.
#pragma once
#include <cstdint>

#include "game/screens/sound.h"

struct ScreenAudio {
    void (*playSample)(uint32_t sample, int frequency, int volumeIndex, float pan, int fifth);
    void (*stopMusic)(uint32_t* stream);
    uint32_t (*playMusic)(const char* name, uint32_t* channelVariable, bool loop);
    void (*resumeAudio)();
};

// The real sound layer.
extern const ScreenAudio kSoundLayerAudio;

// A sample at volume index 200 with its own frequency, centred, when sound
// is on (the click of every button is the Key sample).
void playScreenSample(const ScreenAudio& audio, SoundId id);
// The menu song starts when none plays and music is on.
void startMenuSongIfQuiet(const ScreenAudio& audio);
// The game song stops (when one plays) and its handle is cleared.
void stopGameSong(const ScreenAudio& audio);
