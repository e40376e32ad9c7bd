// The mixer core: voices (playing sample channels and streams), linear
// resampling to the output rate, volume, pan, attribute slides and the
// clipped 16-bit stereo mix. Pure computation, no locking: the library
// front calls it under its own lock.
#pragma once
#include "platform/decoder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qaudio {

constexpr int kMixBlockFrames = 256;     // slides and gains change per block
constexpr int kStreamChunkFrames = 4096; // frames a stream decodes at a time
constexpr float kMinFrequency = 100.0f;
constexpr float kMaxFrequency = 384000.0f;

// A decoded sample. pcm holds `frames` frames and one more, a copy of the
// last, so that interpolation never reads past the end.
struct SampleData {
    std::vector<int16_t> pcm;
    uint32_t frames = 0;
    int channels = 1;
    uint32_t rate = 0;
    uint32_t flags = 0;
    std::vector<uint32_t> slots; // one per allowed playback: its channel handle, 0 = free
};

struct Slide {
    bool active = false;
    float target = 0;
    float perFrame = 0;
    uint64_t framesLeft = 0;
};

enum AttribIndex { kSlideFrequency, kSlideVolume, kSlidePan, kSlideCount };

struct Voice {
    // Source: a sample in memory, or a decoder with its chunk buffer.
    std::shared_ptr<const SampleData> sample;
    std::unique_ptr<Decoder> decoder;
    std::vector<int16_t> buffer;
    bool loop = false;
    bool isStream = false;

    int channels = 1;
    uint32_t sourceRate = 0;
    const int16_t* window = nullptr; // frames the position indexes
    uint32_t windowFrames = 0;
    double pos = 0;     // in source frames within the window
    bool ended = false; // the source ran out
    bool emptyRewind = false;

    bool playing = false;
    uint64_t playedFrames = 0; // output frames since the last start

    float frequency = 0; // 0 = the source's own rate
    float volume = 1;
    float pan = 0;
    Slide slides[kSlideCount];
};

// Clamps an attribute value to its range.
float clampAttribute(int index, float value);
// Makes a voice of a sample, or of a stream decoder, stopped at the start.
std::unique_ptr<Voice> makeSampleVoice(std::shared_ptr<const SampleData> sample);
std::unique_ptr<Voice> makeStreamVoice(std::unique_ptr<Decoder> decoder, bool loop);
// Back to the first frame.
bool rewindVoice(Voice& voice);
void startSlide(Voice& voice, int index, float target, uint32_t timeMs, uint32_t outRate);
float* attributeOf(Voice& voice, int index);

// Mixes the playing voices into `frames` frames of 16-bit stereo. A voice
// whose source runs out stops. gains: per-voice global gain (sample or
// stream volume), parallel to voices.
void renderMix(Voice* const* voices, const float* gains, size_t count, int16_t* out,
               uint32_t frames, uint32_t outRate);

} // namespace qaudio
