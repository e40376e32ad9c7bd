// The two songs: a small step sequencer over the synthesizer's instruments.
// Every note is mixed into a circular buffer as long as the loop, so tails
// that run past the end continue at the start and the loop has no seam.
#include <algorithm>
#include <array>
#include <functional>

#include "tools/datagen/sounds.h"

namespace datagen {
namespace {

// Every voice and both songs are rendered at this rate.
constexpr int kRate = 44100;

// An interleaved stereo buffer exactly one loop long. add wraps each frame index modulo the frame
// count, so a note that starts near the end spills into the start. Example: with 1000 frames, a
// 300-sample note at frame 900 fills frames 900 to 999, then 0 to 199.
class LoopMix {
  public:
    // Two floats per frame, left then right, all starting at silence.
    explicit LoopMix(std::size_t frames) : buf_(frames * 2, 0.0f), frames_(frames) {}
    void add(std::size_t at, const std::vector<float>& mono, double left, double right) {
        for (std::size_t i = 0; i < mono.size(); ++i) {
            std::size_t f = (at + i) % frames_;
            buf_[f * 2] += float(mono[i] * left);
            buf_[f * 2 + 1] += float(mono[i] * right);
        }
    }
    std::vector<float>& data() { return buf_; }
    std::size_t frames() const { return frames_; }

  private:
    std::vector<float> buf_;
    std::size_t frames_;
};

// Runs the per-sample function at kRate for `secs` seconds and keeps only the samples.
std::vector<float> voice(double secs, const std::function<double(double)>& fn) {
    return synthesize(kRate, secs, fn).samples;
}

std::vector<float> lead(double midi, double len, Wave w) {
    Osc o(w), o2(w, 0.3);
    Biquad lp(Biquad::LowPass, 3200, 0.8, kRate);
    double f = midiFreq(midi);
    return voice(len + 0.12, [&](double t) {
        double vib = 1 + 0.005 * std::sin(2 * M_PI * 5.5 * t) * std::min(1.0, t / 0.15);
        double x = o.next(f * vib, kRate) * 0.6 + o2.next(f * vib * 1.004, kRate) * 0.4;
        double env = envAHR(t, 0.006, len - 0.006, 0.1) * (0.75 + 0.25 * std::exp(-t / 0.08));
        return lp.process(x) * env;
    });
}

// A saw goes through a low-pass whose cutoff is retuned every sample, falling from 1200 Hz toward
// 300 Hz with a 0.06 s time constant. A sine at the same pitch adds weight under it.
std::vector<float> bass(double midi, double len) {
    Osc saw(Wave::Saw), sub(Wave::Sine);
    Biquad lp(Biquad::LowPass, 700, 1.2, kRate);
    double f = midiFreq(midi);
    return voice(len + 0.05, [&](double t) {
        lp.tune(300 + 900 * std::exp(-t / 0.06), 1.2);
        double x = lp.process(saw.next(f, kRate)) * 0.7 + sub.next(f, kRate) * 0.6;
        return x * envAHR(t, 0.004, len - 0.01, 0.05);
    });
}

// Gives each chord note two saws, 0.3% flat and 0.3% sharp, so a three-note chord uses six
// oscillators. Note i uses oscs[2i] and oscs[2i+1]. The sum is divided by the note count so bigger
// chords are not louder. The vector is filled before the lambda captures it by reference, so it
// does not grow during synthesis.
std::vector<float> stab(const std::vector<double>& notes, double len) {
    std::vector<Osc> oscs;
    for (std::size_t i = 0; i < notes.size() * 2; ++i)
        oscs.emplace_back(Wave::Saw, 0.17 * i);
    Biquad lp(Biquad::LowPass, 1800, 0.7, kRate);
    return voice(len + 0.1, [&](double t) {
        double x = 0;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            double f = midiFreq(notes[i]);
            x += oscs[2 * i].next(f * 0.997, kRate) + oscs[2 * i + 1].next(f * 1.003, kRate);
        }
        return lp.process(x / notes.size()) * envAHR(t, 0.005, len, 0.1) * 0.5;
    });
}

// A sine that sweeps from 160 Hz down to 45 Hz under a short decay.
std::vector<float> kick() {
    Osc o(Wave::Sine);
    return voice(0.3, [&](double t) {
        return o.next(sweep(t, 160, 45, 0.12), kRate) * envAD(t, 0.001, 0.1);
    });
}

// Band-passed noise around 1900 Hz plus a shorter 185 Hz triangle body.
std::vector<float> snare() {
    Noise n(61);
    Biquad bp(Biquad::BandPass, 1900, 0.7, kRate);
    Osc o(Wave::Triangle);
    return voice(0.22, [&](double t) {
        return bp.process(n.white()) * envAD(t, 0.001, 0.06) * 1.6 +
               o.next(185, kRate) * envAD(t, 0.001, 0.04) * 0.5;
    });
}

// High-passed noise rendered for five times its decay so the tail dies out; the 0.02 closed hat
// lasts 0.1 s.
std::vector<float> hat(double decay) {
    Noise n(67);
    Biquad hp(Biquad::HighPass, 7000, 0.7, kRate);
    return voice(decay * 5,
                 [&](double t) { return hp.process(n.white()) * envAD(t, 0.0005, decay); });
}

struct Bar {
    int root; // MIDI note of the chord root (octave 3)
    bool minor;
};

// The recipe for one loop. bars gives the chord of each bar and repeats every four bars. melody
// has one 8-step row per bar, and its row count sets the loop's length.
struct SongPlan {
    double bpm;
    std::array<Bar, 4> bars;
    std::vector<std::vector<int>> melody; // 8 eighths per bar: note, -1 rest, -2 hold
    Wave leadWave;
    bool busyHats;
    int bassPattern; // 0: root on the beat, 1: driving octaves
};

// The four drum sounds are rendered once, on the first call, and reused for every bar of both
// songs. Kicks fall on steps 0 and 4, plus 5 with busy hats, and snares on 2 and 6. A hat plays on
// every eighth, alternating closed and open, and busy hats add a closed hat halfway between
// eighths.
void addDrums(LoopMix& mix, const SongPlan& plan, std::size_t bar, double step) {
    static const std::vector<float> k = kick(), s = snare(), hc = hat(0.02), ho = hat(0.07);
    // The bar's start is computed from bar*8*step as a whole, so truncating the fractional step
    // does not pile up over bars.
    std::size_t base = std::size_t(bar * 8 * step);
    for (int i = 0; i < 8; ++i) {
        std::size_t at = base + std::size_t(i * step);
        if (i == 0 || i == 4 || (plan.busyHats && i == 5)) mix.add(at, k, 0.8, 0.8);
        if (i == 2 || i == 6) mix.add(at, s, 0.55, 0.5);
        mix.add(at, (i % 2) ? ho : hc, 0.18, 0.24);
        if (plan.busyHats) mix.add(at + std::size_t(step / 2), hc, 0.12, 0.16);
    }
}

void addHarmony(LoopMix& mix, const SongPlan& plan, std::size_t bar, double step) {
    const Bar& b = plan.bars[bar % plan.bars.size()];
    std::vector<double> chord = {double(b.root + 12), double(b.root + 12 + (b.minor ? 3 : 4)),
                                 double(b.root + 19)};
    std::size_t base = std::size_t(bar * 8 * step);
    for (int i = 0; i < 8; ++i) {
        int note = b.root - 12 + ((plan.bassPattern == 1 && (i % 2)) ? 12 : 0);
        if (plan.bassPattern == 0 && i % 2) continue;
        mix.add(base + std::size_t(i * step),
                bass(note, step / kRate * (plan.bassPattern ? 0.9 : 1.8)), 0.55, 0.55);
    }
    for (int i = 1; i < 8; i += 2)
        mix.add(base + std::size_t(i * step), stab(chord, step / kRate * 0.7), 0.22, 0.32);
}

// Each note lasts its own step plus any following -2 steps, then is shortened to 92% so repeated
// notes stay apart. Rests and holds start nothing. Example: {84, -2, 83, ...} plays 84 for two
// steps.
void addMelody(LoopMix& mix, const SongPlan& plan, std::size_t bar, double step) {
    const std::vector<int>& m = plan.melody[bar % plan.melody.size()];
    std::size_t base = std::size_t(bar * 8 * step);
    for (int i = 0; i < 8; ++i) {
        if (m[i] < 0) continue;
        int len = 1;
        while (i + len < 8 && m[i + len] == -2)
            ++len;
        mix.add(base + std::size_t(i * step), lead(m[i], len * step / kRate * 0.92, plan.leadWave),
                0.36, 0.3);
    }
}

Song render(const char* name, const SongPlan& plan) {
    // At 118 bpm one eighth is 44100*60/118/2 ≈ 11211.9 frames, and at 140 bpm exactly 9450.
    double step = kRate * 60.0 / plan.bpm / 2; // an eighth note in frames
    std::size_t bars = plan.melody.size();
    LoopMix mix(std::size_t(bars * 8 * step));
    for (std::size_t b = 0; b < bars; ++b) {
        addDrums(mix, plan, b, step);
        addHarmony(mix, plan, b, step);
        addMelody(mix, plan, b, step);
    }
    // a circular echo on the whole mix for some space
    std::vector<float>& d = mix.data();
    std::vector<float> dry = d;
    std::size_t delay = std::size_t(step * 3), n = mix.frames();
    for (std::size_t f = 0; f < n; ++f) {
        // Adding n or 2n before subtracting keeps the unsigned index from going below zero.
        std::size_t src = (f + n - delay) % n, src2 = (f + 2 * n - 2 * delay) % n;
        d[f * 2] += 0.22f * dry[src * 2 + 1] + 0.08f * dry[src2 * 2];
        d[f * 2 + 1] += 0.22f * dry[src * 2] + 0.08f * dry[src2 * 2 + 1];
    }
    // Normalises to the peak, then soft-clips with tanh: a sample at the peak ends at
    // tanh(1.1)*0.85 ≈ 0.68.
    float peak = 0;
    for (float v : d)
        peak = std::max(peak, std::fabs(v));
    for (float& v : d)
        v = float(std::tanh(v / peak * 1.1) * 0.85);
    return {name, kRate, d};
}

} // namespace

// Forms A B A B, giving 16 bars. At 118 bpm that is 16*8*11211.9 ≈ 1,435,118 frames, about 32.5 s
// of loop.
Song makeMenuSong() {
    SongPlan p;
    p.bpm = 118;
    p.bars = {{{48, false}, {45, true}, {41, false}, {43, false}}};
    std::vector<std::vector<int>> a = {{72, -1, 76, 79, 84, -2, 79, -1},
                                       {81, -2, 79, 76, 72, -2, 76, -1},
                                       {77, -1, 76, 74, 72, -2, 69, -1},
                                       {71, 72, 74, -2, 79, -2, -2, -1}};
    std::vector<std::vector<int>> b = {{84, -2, 83, 84, 79, -2, 76, -1},
                                       {81, -1, 84, -2, 81, 79, 76, -1},
                                       {77, 79, 81, -2, 77, -2, 72, -1},
                                       {74, -1, 71, -1, 67, -1, 71, 74}};
    for (auto* part : {&a, &b, &a, &b})
        for (auto& bar : *part)
            p.melody.push_back(bar);
    p.leadWave = Wave::Square;
    p.busyHats = false;
    p.bassPattern = 0;
    return render(kSongNames[kMenuSong], p);
}

// Forms A B, four rest bars, then A B, giving 20 bars. At 140 bpm that is 20*8*9450 = 1,512,000
// frames, about 34.3 s. Drums and harmony keep playing through the rest bars.
Song makeGameSong() {
    SongPlan p;
    p.bpm = 140;
    p.bars = {{{45, true}, {41, false}, {48, false}, {43, false}}};
    std::vector<std::vector<int>> a = {{69, -1, 72, 69, 76, -2, 74, 72},
                                       {72, -1, 69, -1, 65, -2, 69, 72},
                                       {76, -1, 79, -1, 76, 74, 72, -1},
                                       {74, -2, 71, -1, 67, -1, 71, -1}};
    std::vector<std::vector<int>> b = {{81, -1, 79, 76, 79, -2, 76, 72},
                                       {77, -1, 76, 72, 69, -2, 72, -1},
                                       {79, 76, 72, 76, 79, -2, 84, -1},
                                       {83, -2, 79, -1, 74, 76, 79, 83}};
    // Every step of the four rest bars is -1, so only the melody falls silent there.
    std::vector<std::vector<int>> rest(4, std::vector<int>(8, -1));
    for (auto* part : {&a, &b, &rest, &a, &b})
        for (auto& bar : *part)
            p.melody.push_back(bar);
    p.leadWave = Wave::Pulse25;
    p.busyHats = true;
    p.bassPattern = 1;
    return render(kSongNames[kGameSong], p);
}

} // namespace datagen
