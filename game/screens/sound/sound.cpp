// Sound samples over the audio library: starting and freeing the library,
// loading samples, the volume tables, the per-period start limit, the play
// functions and pausing all output.
#include "game/screens/sound/sound.h"
#include "engine/system/KSystem.h"
#include "game/screens/core/gameclock.h"
#include "game/screens/sound/audiolibrary.h"
#include "platform/qaudio.h"

#include <cstdio>

uint32_t g_samples[kSoundCount];
bool g_audioOk;
bool g_audioPaused;
uint32_t g_soundPeriodEnd;
int32_t g_soundsThisPeriod;
int32_t g_volumeTable[kVolumeTableSize];
int32_t g_altVolumeTable[kVolumeTableSize];
float g_columnFactors[kColumnCount];
int32_t g_rowLevels[kRowCount];

namespace {

constexpr uint32_t kOutputRate = 44100;
constexpr uint32_t kRequiredVersion = 0x0204;
constexpr int kPathTextSize = 1024;

// This is called only after a successful init, once for each start of the library.
void configureLibrary() {
    g_audioLibrary.setConfig(qaudio::kConfigBuffer, 500);
    g_audioLibrary.setConfig(qaudio::kConfigSampleVolume, 10000);
    g_audioLibrary.setConfig(qaudio::kConfigStreamVolume, 10000);
    g_audioLibrary.setConfig(qaudio::kConfigUpdatePeriod, 100);
    g_audioLibrary.setConfig(qaudio::kConfigUpdateThreads, 4);
}

// Entry i holds i times level/255, truncated. At level 128 the factor is about 0.502, so entry 100
// holds 50 and entry 200 holds 100.
void fillVolumeTable(int32_t* table, int level) {
    float factor = float(level) / 255.0f;
    for (int i = 0; i < kVolumeTableSize; ++i)
        table[i] = int32_t(float(i) * factor);
}

// Steps 1 and 2 of every play: the start limit, counted before any other test.
bool takeStart() {
    if (g_soundsThisPeriod >= kSoundStartsPerPeriod) return false;
    ++g_soundsThisPeriod;
    return true;
}

// A new channel of the sample with its attributes set, or 0.
uint32_t prepareChannel(uint32_t sample, int frequency, int volumeIndex, float pan,
                        const int32_t* volumes) {
    // With the library off or a sample of 0, no channel is made, even though takeStart has already
    // counted the start.
    if (!g_audioOk || sample == 0) return 0;
    uint32_t channel = g_audioLibrary.sampleGetChannel(sample);
    if (channel == 0) return 0;
    if (frequency != -1)
        g_audioLibrary.channelSetAttribute(channel, qaudio::kAttribFrequency, float(frequency));
    if (volumeIndex != -1) {
        // The index is clamped into the table: -5 gives 0 and 300 gives 255. A value of -1 was
        // excluded above and sets no volume at all.
        int index = volumeIndex < 0                   ? 0
                    : volumeIndex >= kVolumeTableSize ? kVolumeTableSize - 1
                                                      : volumeIndex;
        // Table values are on a 0 to 255 scale. With a table built at level 255, index 200 holds
        // 200 and becomes volume 200/255, about 0.78.
        float volume = float(volumes[index] / 255.0);
        g_audioLibrary.channelSetAttribute(channel, qaudio::kAttribVolume, volume);
    }
    g_audioLibrary.channelSetAttribute(channel, qaudio::kAttribPan, pan);
    return channel;
}

void playPrepared(uint32_t sample, int frequency, int volumeIndex, float pan,
                  const int32_t* volumes, bool readError) {
    if (!takeStart()) return;
    uint32_t channel = prepareChannel(sample, frequency, volumeIndex, pan, volumes);
    if (channel == 0) return;
    // readError decides whether the library's error code is read after a failed play.
    if (!g_audioLibrary.channelPlay(channel, true) && readError) (void)g_audioLibrary.errorCode();
}

bool playing(uint32_t channel) {
    // A zero handle counts as not playing and makes no library call.
    return channel != 0 && g_audioLibrary.channelIsActive(channel) == qaudio::kActivePlaying;
}

// Finds a ring entry that is free or no longer playing; false when all five play.
bool findRingSlot(uint32_t* ring, int* index) {
    // The search starts at *index and walks forward with wrap-around, and a finished entry is
    // zeroed and reused. With index 3, entries 3 and 4 playing and entry 0 free, *index ends at 0.
    // After five busy entries it is back where it started.
    for (int tries = 0; tries < kExclusiveRingSize; ++tries) {
        uint32_t& entry = ring[*index];
        if (entry == 0) return true;
        if (!playing(entry)) {
            entry = 0;
            return true;
        }
        *index = (*index + 1) % kExclusiveRingSize;
    }
    return false;
}

} // namespace

bool initAudio(void* windowHandle) {
    // Any running library is freed first, so a second call restarts it. The high 16 bits of the
    // version must equal kRequiredVersion before init is tried.
    freeAudio();
    g_audioOk = false;
    if ((g_audioLibrary.getVersion() >> 16) == kRequiredVersion &&
        g_audioLibrary.init(qaudio::kDeviceDefault, kOutputRate, windowHandle))
        g_audioOk = true;
    if (g_audioOk) configureLibrary();
    return g_audioOk;
}

void freeAudio() {
    if (!g_audioOk) return;
    g_audioLibrary.stop();
    g_audioLibrary.free();
    g_audioOk = false;
}

uint32_t loadSample(const char* name, int maxPlaybacks) {
    static const char* const kExtensions[] = {".wav", ".mp3", ".ogg"};
    for (const char* extension : kExtensions) {
        char file[kPathTextSize];
        int length = std::snprintf(file, sizeof file, "%s%s", name, extension);
        // A truncated path gives 0 at once, and the remaining extensions are not tried.
        if (length < 0 || length >= kPathTextSize) return 0;
        uint32_t handle = g_audioLibrary.sampleLoad(
            KSystem::MakeFilePath(file), uint32_t(maxPlaybacks), qaudio::kSampleOverridePos);
        if (handle != 0) return handle;
    }
    return 0;
}

void buildVolumeTable(int level) {
    fillVolumeTable(g_volumeTable, level);
}
void buildAltVolumeTable(int level) {
    fillVolumeTable(g_altVolumeTable, level);
}

void renewSoundPeriod() {
    // Renewal needs g_now strictly past the end. With the end at 1000, g_now 1000 keeps the count,
    // while 1001 sets the end to 1013 and the count to 0.
    if (g_now > g_soundPeriodEnd) {
        g_soundPeriodEnd = g_now + kSoundPeriodMs;
        g_soundsThisPeriod = 0;
    }
}

// This uses the main volume table and reads the error code after a failed play. playSampleQuiet
// differs only in not reading it.
void playSample(uint32_t sample, int frequency, int volumeIndex, float pan, int /*fifth*/) {
    playPrepared(sample, frequency, volumeIndex, pan, g_volumeTable, true);
}

void playSampleCopy(uint32_t sample, int frequency, int volumeIndex, float pan, int fifth) {
    playSample(sample, frequency, volumeIndex, pan, fifth);
}

void playSampleQuiet(uint32_t sample, int frequency, int volumeIndex, float pan, int /*fifth*/) {
    playPrepared(sample, frequency, volumeIndex, pan, g_volumeTable, false);
}

void playSampleAltVolume(uint32_t sample, int frequency, int volumeIndex, float pan,
                         int /*fifth*/) {
    playPrepared(sample, frequency, volumeIndex, pan, g_altVolumeTable, false);
}

void playSampleWithSlide(uint32_t sample, int frequency, int volumeIndex, float pan, int /*fifth*/,
                         int attribute, float value, uint32_t timeMs) {
    if (!takeStart()) return;
    uint32_t channel = prepareChannel(sample, frequency, volumeIndex, pan, g_volumeTable);
    if (channel == 0) return;
    // The slide is set up before the channel is started.
    g_audioLibrary.channelSlideAttribute(channel, uint32_t(attribute), value, timeMs);
    if (!g_audioLibrary.channelPlay(channel, true)) (void)g_audioLibrary.errorCode();
}

void playSampleExclusive(uint32_t sample, int frequency, int volumeIndex, float pan, int /*fifth*/,
                         uint32_t* slots, int* ringIndex) {
    if (!takeStart()) return;
    // Without a ring, slots is one remembered channel. While that channel plays, the new sound is
    // dropped; otherwise the slot is cleared and refilled.
    if (!ringIndex) {
        if (playing(*slots)) return;
        *slots = 0;
    } else if (!findRingSlot(slots, ringIndex)) {
        return;
    }
    uint32_t channel = prepareChannel(sample, frequency, volumeIndex, pan, g_volumeTable);
    // A channel is stored only when it started, so a failed play leaves the slot at 0.
    if (channel != 0 && g_audioLibrary.channelPlay(channel, true)) {
        if (ringIndex)
            slots[*ringIndex] = channel;
        else
            *slots = channel;
    }
    // The ring index advances after every attempt that found a slot, even one whose play failed,
    // so the next call begins at the following entry.
    if (ringIndex) *ringIndex = (*ringIndex + 1) % kExclusiveRingSize;
}

void pauseAudio() {
    if (!g_audioOk) return;
    g_audioLibrary.pause();
    g_audioPaused = true;
}

void resumeAudio() {
    if (!g_audioOk) return;
    g_audioLibrary.start();
    g_audioPaused = false;
}

// Output is stopped and started again without touching g_audioPaused.
void restartAudioOutput() {
    if (!g_audioOk) return;
    g_audioLibrary.stop();
    g_audioLibrary.start();
}

// The Raw calls skip the g_audioOk test and leave g_audioPaused unchanged, unlike pauseAudio and
// resumeAudio.
void pauseAudioRaw() {
    g_audioLibrary.pause();
}
void resumeAudioRaw() {
    g_audioLibrary.start();
}
void updateAudio(uint32_t ms) {
    g_audioLibrary.update(ms);
}
bool freeSample(uint32_t sample) {
    return g_audioLibrary.sampleFree(sample);
}

// These are neutral values: every column factor is 1.0 and every row level is 255.
void fillLineTables() {
    for (float& factor : g_columnFactors)
        factor = 1.0f;
    for (int32_t& level : g_rowLevels)
        level = 255;
}

void emptyAudioFunction1() {}
void emptyAudioFunction2() {}
void emptyAudioFunction3() {}
void emptyAudioFunction4() {}
void emptyAudioFunction5() {}
void callEmptyAudioFunction() {
    emptyAudioFunction2();
}
