// The game's sample and song starts over the sound layer (see playsound.h).
#include "game/screens/sound/playsound.h"

#include "game/screens/core/random.h"
#include "game/screens/saved/gameoptions.h"
#include "game/screens/sound/sound.h"

const AudioOutput kSoundLayerOutput = {playSample, playMusic, stopMusic, resumeAudio};
AudioOutput g_audioOutput = kSoundLayerOutput;

namespace {
constexpr float kCentred = 0.0f;
constexpr int kUnusedArgument = 255;

// The handle is zeroed whether or not a stop was made, so the caller's variable always ends at 0.
void stopSong(uint32_t& stream) {
    if (stream != 0) g_audioOutput.stopMusic(&stream);
    stream = 0;
}
} // namespace

void playSound(SoundId id, int frequency, int volumeIndex) {
    // Pan 0 centres the sample. The fifth argument is passed as 255, and the sound layer does not
    // read it.
    if (optionOn(g_options.sound))
        g_audioOutput.playSample(g_samples[static_cast<int>(id)], frequency, volumeIndex, kCentred,
                                 kUnusedArgument);
}

void playShotSound() {
    const int32_t s = randInt(0, 4);
    playSound(static_cast<SoundId>(static_cast<int>(SoundId::Pang1) + s));
}

void startMenuSong() {
    // Testing g_menuMusic keeps repeated calls from creating extra streams. When neither file
    // plays, the handle stays 0 and the next call tries again.
    if (g_menuMusic == 0 && optionOn(g_options.music))
        g_menuMusic = g_audioOutput.playMusic(g_songNames[kMenuSong], &g_menuMusicChannel, true);
}

void stopMenuSong() {
    stopSong(g_menuMusic);
}

void startGameSong() {
    // Unlike startMenuSong, this does not test g_gameMusic first, so the new handle replaces any
    // stored one.
    if (optionOn(g_options.music))
        g_gameMusic = g_audioOutput.playMusic(g_songNames[kGameSong], &g_gameMusicChannel, true);
}

void stopGameSong() {
    stopSong(g_gameMusic);
}

void resumeSound() {
    g_audioOutput.resumeAudio();
}
