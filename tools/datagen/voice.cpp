// The spoken samples: espeak-ng reads the lines (its output is the same for
// the same text and voice), dressed with a little echo; the cheer gets a crowd
// and a whistle. Without espeak-ng, synthesized stand-ins are used.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/datagen/sounds.h"

namespace datagen {
namespace {

std::uint32_t le32(const unsigned char* p) {
    // Reads an unsigned little-endian 32-bit value from four bytes.
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}

// Runs espeak-ng and decodes its 16-bit mono WAV; false when it is missing.
bool speak(const char* args, const char* text, Sound& out) {
    // text is placed inside double quotes in a shell command line.
    std::string cmd = std::string("espeak-ng ") + args + " --stdout \"" + text + "\" 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    std::vector<unsigned char> bytes;
    unsigned char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    if (pclose(p) != 0 || bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return false;
    // Skips the 12-byte RIFF/WAVE header and walks the chunks; each has a 4-byte id and a 4-byte
    // little-endian size.
    std::size_t pos = 12;
    int rate = 0;
    while (pos + 8 <= bytes.size()) {
        std::uint32_t size = le32(&bytes[pos + 4]);
        if (std::memcmp(&bytes[pos], "fmt ", 4) == 0 && pos + 16 <= bytes.size())
            rate = int(le32(&bytes[pos + 12]));
        if (std::memcmp(&bytes[pos], "data", 4) == 0) {
            pos += 8;
            break;
        }
        pos += 8 + size;
    }
    // Fails if no fmt rate was found or if the data chunk starts at the end of the bytes.
    if (rate <= 0 || pos >= bytes.size()) return false;
    out.rate = rate;
    out.samples.clear();
    for (std::size_t i = pos; i + 1 < bytes.size(); i += 2)
        out.samples.push_back(std::int16_t(bytes[i] | bytes[i + 1] << 8) / 32768.0f);
    return !out.samples.empty();
}

void addEcho(Sound& s, double delay, double gain) {
    std::size_t d = std::size_t(delay * s.rate);
    s.samples.resize(s.samples.size() + d * 2, 0.0f);
    // Runs backwards, so each s[i - d] is still the dry sample; the result is one echo without
    // feedback, and the buffer grows by 2d so the echo has room.
    for (std::size_t i = s.samples.size(); i-- > d;)
        s.samples[i] += float(s.samples[i - d] * gain);
}

// Drops the near-silent tail (espeak-ng pads its output).
void trimSilence(Sound& s) {
    std::size_t end = s.samples.size();
    while (end > 0 && std::fabs(s.samples[end - 1]) < 0.004f)
        --end;
    // Keeps 20 ms after the last sample louder than 0.004, which is 441 samples at 22050 Hz.
    s.samples.resize(std::min(s.samples.size(), end + std::size_t(s.rate / 50)));
}

void crowd(Sound& s, double from, double gain) {
    // A fixed seed makes the crowd noise the same on every run.
    Noise n(53);
    Biquad bp(Biquad::BandPass, 900, 0.8, s.rate), bp2(Biquad::BandPass, 1800, 1.2, s.rate);
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        double t = double(i) / s.rate - from;
        double w = n.white();
        // Swells in over 0.15 s, holds for 0.5 s and fades over 0.5 s, with a slow two-sine wobble
        // between 0.4 and 1.0 of full level.
        double swell = envAHR(t, 0.15, 0.5, 0.5) *
                       (0.7 + 0.3 * std::sin(2 * M_PI * 5.3 * t) * std::sin(2 * M_PI * 3.1 * t));
        s.samples[i] += float((bp.process(w) + 0.6 * bp2.process(w)) * swell * gain);
    }
}

void whistle(Sound& s, double at) {
    Osc o(Wave::Sine);
    std::size_t start = std::size_t(at * s.rate);
    for (std::size_t i = start; i < s.samples.size(); ++i) {
        double t = double(i - start) / s.rate;
        // Rises from 1500 to 2600 Hz over 0.25 s, then falls to 2200 Hz over 0.3 s.
        double f = t < 0.25 ? sweep(t, 1500, 2600, 0.25) : sweep(t - 0.25, 2600, 2200, 0.3);
        s.samples[i] += float(o.next(f, s.rate) * envAHR(t, 0.02, 0.35, 0.15) * 0.25);
    }
}

} // namespace

NamedSound makeGetReady() {
    Sound s;
    if (!speak("-v en-us -p 38 -s 165 -a 190 -g 1", "Get ready!", s)) {
        // Fallback: two square beeps, 660 Hz and then 880 Hz from 0.3 s.
        s = makeSound(22050, 0.6);
        Osc o(Wave::Square);
        for (std::size_t i = 0; i < s.samples.size(); ++i) {
            double t = double(i) / s.rate;
            s.samples[i] =
                float(o.next(t < 0.3 ? 660 : 880, s.rate) *
                      (envAHR(t, 0.005, 0.2, 0.05) + envAHR(t - 0.3, 0.005, 0.2, 0.08)) * 0.5);
        }
    }
    // Trimming before the echo keeps the padding from delaying it; trimming again drops the silent
    // part of the 2 times 0.09 s tail the echo adds.
    trimSilence(s);
    addEcho(s, 0.09, 0.25);
    trimSilence(s);
    finish(s, 0.9, 10);
    return {sampleName(SoundId::GetReady), s};
}

NamedSound makeCheer() {
    Sound voice;
    bool spoken = speak("-v en-us -p 85 -s 165 -a 200", "Hooray!", voice);
    // Uses the voice's rate so mixInto lines the samples up; any voice past 1.4 s is cut off.
    Sound s = makeSound(spoken ? voice.rate : 22050, 1.4);
    crowd(s, 0.0, 0.6);
    whistle(s, 0.55);
    if (spoken) mixInto(s, voice, 0.05, 1.0);
    finish(s, 0.9, 30);
    return {sampleName(SoundId::Jippi), s};
}

} // namespace datagen
