// The audio library's calls that the sound layer makes, in one table: the
// project's library (platform/qaudio.h) unless a test put a recorder here.
// Every call of the layer into the library goes through g_audioLibrary.
#pragma once
#include <cstdint>

struct AudioLibrary {
    uint32_t (*getVersion)();
    bool (*init)(int device, uint32_t rate, void* window);
    bool (*setConfig)(uint32_t option, uint32_t value);
    bool (*free)();
    bool (*stop)();
    bool (*start)();
    bool (*pause)();
    bool (*update)(uint32_t ms);
    uint32_t (*sampleLoad)(const char* path, uint32_t maxPlaybacks, uint32_t flags);
    uint32_t (*sampleGetChannel)(uint32_t sample);
    bool (*sampleFree)(uint32_t sample);
    uint32_t (*streamCreateFile)(const char* path, uint32_t flags);
    bool (*streamFree)(uint32_t stream);
    bool (*channelSetAttribute)(uint32_t channel, uint32_t attrib, float value);
    bool (*channelSlideAttribute)(uint32_t channel, uint32_t attrib, float value, uint32_t timeMs);
    bool (*channelPlay)(uint32_t channel, bool restart);
    bool (*channelStop)(uint32_t channel);
    uint32_t (*channelIsActive)(uint32_t channel);
    uint64_t (*channelGetLength)(uint32_t channel, uint32_t mode);
    double (*channelBytes2Seconds)(uint32_t channel, uint64_t bytes);
    int (*errorCode)();
};

// The project's audio library.
extern const AudioLibrary kProjectAudioLibrary;
// Where the sound layer's calls go.
extern AudioLibrary g_audioLibrary;
