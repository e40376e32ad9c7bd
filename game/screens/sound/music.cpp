// Songs and channels over the audio library: creating and starting a looping
// song stream, stopping and freeing streams, channel queries.
#include "engine/system/KSystem.h"
#include "game/screens/sound/sound.h"
#include "game/screens/sound/audiolibrary.h"
#include "platform/qaudio.h"

#include <cstdio>

uint32_t g_menuMusic;
uint32_t g_gameMusic;
uint32_t g_menuMusicChannel;
uint32_t g_gameMusicChannel;

namespace {
constexpr int kPathTextSize = 1024;
constexpr float kMusicVolume = 0.7f;
} // namespace

// Each extension is tried in turn, and a stream that fails to open or to play moves on to the next
// file. A name too long for the path buffer returns 0 at once without trying the rest. The volume
// is set before the play, so the song is at 0.7 from its first sample.
uint32_t playMusic(const char* name, uint32_t* /*channelVariable*/, bool loop) {
    static const char* const kExtensions[] = {".mp3", ".ogg"};
    uint32_t flags = loop ? qaudio::kLoop : 0;
    for (const char* extension : kExtensions) {
        char file[kPathTextSize];
        int length = std::snprintf(file, sizeof file, "%s%s", name, extension);
        if (length < 0 || length >= kPathTextSize) return 0;
        uint32_t stream = g_audioLibrary.streamCreateFile(KSystem::MakeFilePath(file), flags);
        if (stream == 0) {
            (void)g_audioLibrary.errorCode();
            continue;
        }
        g_audioLibrary.channelSetAttribute(stream, qaudio::kAttribVolume, kMusicVolume);
        if (g_audioLibrary.channelPlay(stream, false)) return stream;
        // A song that will not start (paused output, say) is freed, and the
        // next file is tried: retrying the same one could never end.
        g_audioLibrary.streamFree(stream);
    }
    return 0;
}

// A handle of 0 makes no call. Any other handle is cleared even when the library is not running,
// because stopChannel and freeStream then do nothing.
void stopMusic(uint32_t* stream) {
    if (*stream == 0) return;
    stopChannel(*stream);
    freeStream(*stream);
    *stream = 0;
}

void stopChannel(uint32_t handle) {
    if (g_audioOk && handle != 0) g_audioLibrary.channelStop(handle);
}

void stopChannelCopy(uint32_t handle) {
    stopChannel(handle);
}

bool freeStream(uint32_t handle) {
    if (!g_audioOk || handle == 0) return false;
    return g_audioLibrary.streamFree(handle);
}

// The hook runs after any play attempt, even for a zero handle, but not when the library is not
// running.
void playChannel(uint32_t handle, bool restart) {
    if (!g_audioOk) return;
    if (handle != 0) g_audioLibrary.channelPlay(handle, restart);
    channelStartedHook();
}

void channelStartedHook() {}

void stopAndClearChannel(uint32_t* handle) {
    if (*handle == 0) return;
    g_audioLibrary.channelStop(*handle);
    *handle = 0;
}

void stopAndClearChannelCopy(uint32_t* handle) {
    stopAndClearChannel(handle);
}

// Only the playing state counts; any other activity value gives false.
bool isChannelActive(const uint32_t* handle) {
    return g_audioLibrary.channelIsActive(*handle) == qaudio::kActivePlaying;
}

// Seconds are truncated before scaling, so the result is in whole seconds: 185.6 s gives 185 and
// then 185000 ms.
int32_t getChannelLength(uint32_t handle) {
    uint64_t bytes = g_audioLibrary.channelGetLength(handle, qaudio::kPosBytes);
    double seconds = g_audioLibrary.channelBytes2Seconds(handle, bytes);
    return int32_t(seconds) * 1000;
}
