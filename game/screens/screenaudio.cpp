// The screens' sample and song helpers over the sound layer.
#include "game/screens/screenaudio.h"

#include "game/screens/options.h"

// The entries follow the field order of ScreenAudio: sample, stop music, play music, resume.
const ScreenAudio kSoundLayerAudio = {playSample, stopMusic, playMusic, resumeAudio};

void playScreenSample(const ScreenAudio& audio, SoundId id) {
    if (optionOn(g_options.sound))
        audio.playSample(g_samples[static_cast<int>(id)], -1, 200, 0.0f, 255);
}

void startMenuSongIfQuiet(const ScreenAudio& audio) {
    // A handle of 0 means no menu song; the returned handle is stored so later calls do not start
    // it again.
    if (g_menuMusic == 0 && optionOn(g_options.music))
        g_menuMusic = audio.playMusic("\\data\\song01", &g_menuMusicChannel, true);
}

void stopGameSong(const ScreenAudio& audio) {
    if (g_gameMusic != 0) audio.stopMusic(&g_gameMusic);
    // The handle is cleared even when no song played, so a later check sees quiet.
    g_gameMusic = 0;
}
