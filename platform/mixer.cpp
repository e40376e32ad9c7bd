// Mixing: each playing voice is resampled by linear interpolation at
// (its frequency / output rate) source frames per output frame, weighted by
// volume and pan, and summed in floating point; the sum is clipped to 16 bits.
// Pan law: the side away from the pan loses level linearly, the near side
// keeps full level (pan -1 plays only the left channel at the voice volume).
#include "platform/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qaudio {

float clampAttribute(int index, float value) {
    switch (index) {
    case kSlideFrequency:
        return value <= 0 ? 0 : std::clamp(value, kMinFrequency, kMaxFrequency);
    case kSlideVolume:
        return std::clamp(value, 0.0f, 1.0f);
    default:
        return std::clamp(value, -1.0f, 1.0f);
    }
}

float* attributeOf(Voice& voice, int index) {
    switch (index) {
    case kSlideFrequency:
        return &voice.frequency;
    case kSlideVolume:
        return &voice.volume;
    default:
        return &voice.pan;
    }
}

std::unique_ptr<Voice> makeSampleVoice(std::shared_ptr<const SampleData> sample) {
    auto voice = std::make_unique<Voice>();
    voice->channels = sample->channels;
    voice->sourceRate = sample->rate;
    voice->window = sample->pcm.data();
    voice->windowFrames = sample->frames + 1; // with the guard frame
    voice->sample = std::move(sample);
    return voice;
}

std::unique_ptr<Voice> makeStreamVoice(std::unique_ptr<Decoder> decoder, bool loop) {
    auto voice = std::make_unique<Voice>();
    voice->isStream = true;
    voice->loop = loop;
    voice->channels = decoder->channels();
    voice->sourceRate = decoder->rate();
    voice->buffer.resize(size_t(kStreamChunkFrames + 1) * size_t(voice->channels));
    voice->window = voice->buffer.data();
    voice->decoder = std::move(decoder);
    return voice;
}

bool rewindVoice(Voice& voice) {
    voice.pos = 0;
    voice.ended = false;
    voice.emptyRewind = false;
    if (!voice.isStream) return true;
    voice.windowFrames = 0;
    return voice.decoder->rewind();
}

void startSlide(Voice& voice, int index, float target, uint32_t timeMs, uint32_t outRate) {
    Slide& slide = voice.slides[index];
    uint64_t frames = uint64_t(timeMs) * outRate / 1000;
    if (frames == 0) {
        slide.active = false;
        *attributeOf(voice, index) = target;
        return;
    }
    float from = *attributeOf(voice, index);
    if (index == kSlideFrequency && from == 0) from = float(voice.sourceRate);
    *attributeOf(voice, index) = from;
    slide.active = true;
    slide.target = target;
    slide.framesLeft = frames;
    slide.perFrame = (target - from) / float(frames);
}

namespace {

// Decodes the next chunk of a stream, starting over at the end when looping.
// A file that gives nothing right after a rewind ends the stream.
int decodeChunk(Voice& voice, int16_t* dst, int frames) {
    for (;;) {
        int got = voice.decoder->read(dst, frames);
        if (got > 0) {
            voice.emptyRewind = false;
            return got;
        }
        if (got < 0 || !voice.loop || voice.emptyRewind) return 0;
        voice.emptyRewind = true;
        if (!voice.decoder->rewind()) return 0;
    }
}

// Makes frame floor(pos) and its successor available; false at the end.
bool fillWindow(Voice& voice) {
    while (uint64_t(voice.pos) + 1 >= voice.windowFrames) {
        if (!voice.isStream || voice.ended) return false;
        const int ch = voice.channels;
        size_t carry = 0;
        if (voice.windowFrames > 0) {
            // The last frame stays, as the start of the next window.
            std::memmove(voice.buffer.data(), voice.window + size_t(voice.windowFrames - 1) * ch,
                         sizeof(int16_t) * size_t(ch));
            voice.pos -= double(voice.windowFrames - 1);
            carry = 1;
        }
        int got = decodeChunk(voice, voice.buffer.data() + carry * ch, kStreamChunkFrames);
        if (got <= 0) {
            voice.ended = true;
            return false;
        }
        voice.window = voice.buffer.data();
        voice.windowFrames = uint32_t(carry + size_t(got));
    }
    return true;
}

void advanceSlides(Voice& voice, int frames) {
    for (int i = 0; i < kSlideCount; ++i) {
        Slide& slide = voice.slides[i];
        if (!slide.active) continue;
        float* value = attributeOf(voice, i);
        if (slide.framesLeft <= uint64_t(frames)) {
            *value = slide.target;
            slide.active = false;
        } else {
            *value += slide.perFrame * float(frames);
            slide.framesLeft -= uint64_t(frames);
        }
    }
}

// Interpolates and adds `frames` frames that all lie inside the window.
template <int Channels>
void mixRun(Voice& voice, double step, float left, float right, float* acc, int frames) {
    const int16_t* window = voice.window;
    const double start = voice.pos;
    for (int k = 0; k < frames; ++k) {
        // From the start each time, so the caller's bound holds exactly.
        double pos = start + double(k) * step;
        uint32_t i = uint32_t(pos);
        float f = float(pos - double(i));
        const int16_t* a = window + size_t(i) * Channels;
        if (Channels == 2) {
            acc[2 * k] += (a[0] + (a[2] - a[0]) * f) * left;
            acc[2 * k + 1] += (a[1] + (a[3] - a[1]) * f) * right;
        } else {
            float s = a[0] + (a[1] - a[0]) * f;
            acc[2 * k] += s * left;
            acc[2 * k + 1] += s * right;
        }
    }
    voice.pos = start + double(frames) * step;
}

// Adds up to `frames` frames of one voice to acc; stops the voice at its end.
void mixVoice(Voice& voice, float gain, float* acc, int frames, uint32_t outRate) {
    float rate = voice.frequency > 0 ? voice.frequency : float(voice.sourceRate);
    const double step = double(rate) / double(outRate);
    const float volume = voice.volume * gain;
    const float left = volume * (voice.pan > 0 ? 1 - voice.pan : 1.0f);
    const float right = volume * (voice.pan < 0 ? 1 + voice.pan : 1.0f);
    int done = 0;
    while (done < frames) {
        if (uint64_t(voice.pos) + 1 >= voice.windowFrames && !fillWindow(voice)) {
            voice.playing = false;
            voice.ended = true;
            return;
        }
        // Frames whose position and successor stay inside the window.
        double room = (double(voice.windowFrames - 1) - voice.pos) / step;
        int run = int(std::min<double>(frames - done, std::ceil(room)));
        const double last = double(voice.windowFrames - 1);
        while (run > 1 && voice.pos + double(run - 1) * step >= last)
            --run;
        run = std::max(run, 1);
        if (voice.channels == 2)
            mixRun<2>(voice, step, left, right, acc + 2 * done, run);
        else
            mixRun<1>(voice, step, left, right, acc + 2 * done, run);
        done += run;
    }
    voice.playedFrames += uint64_t(frames);
}

int16_t clip(float value) {
    if (value >= 32767.0f) return 32767;
    if (value <= -32768.0f) return -32768;
    return int16_t(value);
}

} // namespace

void renderMix(Voice* const* voices, const float* gains, size_t count, int16_t* out,
               uint32_t frames, uint32_t outRate) {
    float acc[2 * kMixBlockFrames];
    while (frames > 0) {
        int n = int(std::min<uint32_t>(frames, kMixBlockFrames));
        std::fill(acc, acc + 2 * n, 0.0f);
        for (size_t v = 0; v < count; ++v) {
            Voice& voice = *voices[v];
            if (!voice.playing) continue;
            advanceSlides(voice, n);
            mixVoice(voice, gains[v], acc, n, outRate);
        }
        for (int i = 0; i < 2 * n; ++i)
            out[i] = clip(acc[i]);
        out += 2 * n;
        frames -= uint32_t(n);
    }
}

} // namespace qaudio
