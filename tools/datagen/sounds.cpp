// The 25 sound effects. Four are made at 16000 Hz and the buzz at 27000 Hz,
// because the game plays them at fixed absolute rates around those values.
#include "tools/datagen/sounds.h"

namespace datagen {
namespace {

Sound gunshot(std::uint32_t seed, double thump, double bright) {
    Noise n(seed);
    Biquad lp(Biquad::LowPass, 6000, 0.7, 44100), tail(Biquad::LowPass, 1200, 0.7, 44100);
    Biquad hp(Biquad::HighPass, 2500, 0.7, 44100);
    Osc body(Wave::Sine);
    Sound s = synthesize(44100, 0.42, [&](double t) {
        // One noise sample per frame feeds every filter, so all layers come from the same stream.
        double w = n.white();
        lp.tune(sweep(t, bright, 500, 0.12), 0.8);
        double crack = hp.process(w) * envAD(t, 0.0003, 0.004) * 1.4;
        double blast = lp.process(w) * envAD(t, 0.0008, 0.035);
        double boom =
            body.next(sweep(t, thump * 2.2, thump * 0.6, 0.09), 44100) * envAD(t, 0.001, 0.07);
        double rev = tail.process(w) * envAD(t, 0.01, 0.12) * 0.35;
        return crack + blast + boom * 0.9 + rev;
    });
    // This shot passes 0.95 to finish; other sounds use finish's default or their own values.
    finish(s, 0.95);
    return s;
}

// A band-passed noise burst and a falling sine tone, plus a quiet rattle whose envelope starts 20
// ms in. The rattle draws a second noise sample each frame.
Sound pop() {
    Noise n(3);
    Biquad bp(Biquad::BandPass, 2800, 1.2, 44100);
    Osc o(Wave::Sine);
    Sound s = synthesize(44100, 0.22, [&](double t) {
        double burst = bp.process(n.white()) * envAD(t, 0.0005, 0.018) * 3;
        double tone = o.next(sweep(t, 900, 220, 0.05), 44100) * envAD(t, 0.001, 0.03);
        double rattle = n.white() * envAD(t - 0.02, 0.002, 0.04) * 0.15;
        return burst + tone * 0.7 + rattle;
    });
    finish(s);
    return s;
}

// Made at 16 kHz, the rate listed for it in kPitchedSamples. A saw falls from 330 to 290 Hz in 40
// ms and then toward 210 Hz, with a 6 Hz wobble at 28 Hz. Band-passes at 950, 1500 and 2600 Hz
// shape it, and the level pulses at 14 Hz.
Sound quack() { // 16 kHz
    const int r = 16000;
    Osc o(Wave::Saw);
    Biquad f1(Biquad::BandPass, 950, 4, r), f2(Biquad::BandPass, 1500, 5, r),
        f3(Biquad::BandPass, 2600, 6, r);
    Noise n(9);
    Sound s = synthesize(r, 0.34, [&](double t) {
        double f = t < 0.04 ? sweep(t, 330, 290, 0.04) : sweep(t - 0.04, 290, 210, 0.22);
        double x = o.next(f + 6 * std::sin(2 * M_PI * 28 * t), r) + n.white() * 0.15;
        double y = f1.process(x) * 1.2 + f2.process(x) + f3.process(x) * 0.5;
        return y * envAHR(t, 0.012, 0.2, 0.1) * (0.8 + 0.2 * std::sin(2 * M_PI * 14 * t));
    });
    finish(s);
    return s;
}

// A triangle rises from 700 to 1700 Hz over 0.12 s with a 32 Hz trill. After that point f is
// replaced, so the fall to 1100 Hz has no trill.
Sound squeak() { // 16 kHz
    const int r = 16000;
    Osc o(Wave::Triangle);
    Sound s = synthesize(r, 0.3, [&](double t) {
        double f = sweep(t, 700, 1700, 0.12) * (1 + 0.04 * std::sin(2 * M_PI * 32 * t));
        if (t > 0.12) f = sweep(t - 0.12, 1700, 1100, 0.16);
        return o.next(f, r) * envAHR(t, 0.01, 0.16, 0.12);
    });
    finish(s, 0.85);
    return s;
}

// Six crackles with widening gaps: crackle k starts at 0.045k + 0.003k² s, so k=5 starts at 0.3 s.
// The crackles gate band-passed noise, which sits over a low-passed puff.
Sound dust() {
    Noise n(17);
    Biquad bp(Biquad::BandPass, 1600, 0.9, 44100), lp(Biquad::LowPass, 400, 0.7, 44100);
    Sound s = synthesize(44100, 0.45, [&](double t) {
        double w = n.white();
        double crackle = 0;
        for (int k = 0; k < 6; ++k)
            crackle += envAD(t - k * 0.045 - 0.003 * k * k, 0.001, 0.012);
        double crunch = bp.process(w) * crackle * 2.2;
        double puff = lp.process(w) * envAD(t, 0.02, 0.12) * 1.6;
        return crunch + puff;
    });
    finish(s);
    return s;
}

// A sine carrier sweeps from 2600 to 1500 Hz and is modulated by ±700 Hz at 95 Hz. A low-passed
// square an octave below adds body. The level steps between 0.6 and 1.0 at 22 Hz to make chirps.
Sound screech() { // 16 kHz
    const int r = 16000;
    Osc car(Wave::Sine), mod(Wave::Sine), car2(Wave::Square);
    Biquad lp(Biquad::LowPass, 4000, 0.8, r);
    Sound s = synthesize(r, 0.34, [&](double t) {
        double f = sweep(t, 2600, 1500, 0.3);
        double m = mod.next(95, r) * 700;
        double x = car.next(f + m, r) + 0.3 * lp.process(car2.next(f * 0.5 + m * 0.5, r));
        double chirps = 0.6 + 0.4 * (std::sin(2 * M_PI * 22 * t) > 0 ? 1 : 0);
        return x * envAHR(t, 0.008, 0.2, 0.12) * chirps;
    });
    finish(s, 0.8);
    return s;
}

// A low-passed square drops from 1400 to 120 Hz, under three sines at 530, 1213 and 1877 Hz for a
// metallic clang.
Sound zap() { // 16 kHz
    const int r = 16000;
    Osc sq(Wave::Square), a(Wave::Sine), b(Wave::Sine), c(Wave::Sine);
    Biquad lp(Biquad::LowPass, 3500, 0.9, r);
    Sound s = synthesize(r, 0.55, [&](double t) {
        double z = lp.process(sq.next(sweep(t, 1400, 120, 0.35), r)) * envAD(t, 0.002, 0.18);
        double clang = (a.next(530, r) + 0.7 * b.next(1213, r) + 0.5 * c.next(1877, r)) *
                       envAD(t, 0.001, 0.12);
        return z * 0.7 + clang * 0.5;
    });
    finish(s);
    return s;
}

// A band-passed noise tick at `freq` plus a sine at 0.6 times `freq`, both shaped by envelopes of
// a few milliseconds. Its callers use it for the key, the tick and reload.
Sound click(double freq, std::uint32_t seed, double secs) {
    Noise n(seed);
    Biquad bp(Biquad::BandPass, freq, 3, 44100);
    Osc o(Wave::Sine);
    Sound s = synthesize(44100, secs, [&](double t) {
        return bp.process(n.white()) * envAD(t, 0.0002, 0.004) * 3 +
               o.next(freq * 0.6, 44100) * envAD(t, 0.0005, 0.008) * 0.5;
    });
    finish(s, 0.8);
    return s;
}

// A simple tone with harmonics and its own envelope, mixed at a time.
void note(Sound& s, double at, double midi, double len, Wave w, double gain, double decay = 0.25) {
    Osc o(w), sub(Wave::Sine);
    Biquad lp(Biquad::LowPass, 3500, 0.7, s.rate);
    double f = midiFreq(midi);
    std::size_t start = std::size_t(at * s.rate);
    for (std::size_t i = start; i < s.samples.size(); ++i) {
        double t = double(i - start) / s.rate;
        if (t > len + 0.3) break;
        double env = envAD(t, 0.004, decay) * (t < len ? 1 : std::max(0.0, 1 - (t - len) / 0.3));
        double v = lp.process(o.next(f * (1 + 0.004 * std::sin(2 * M_PI * 6 * t)), s.rate)) * 0.6 +
                   sub.next(f, s.rate) * 0.4;
        s.samples[i] += float(v * env * gain);
    }
}

// Four falling square notes 0.22 s apart, the last one longest. From 0.9 s a saw slides from 196
// to 150 Hz through a resonant low-pass closing from 1500 to 300 Hz.
Sound gameOver() {
    Sound s = makeSound(44100, 1.45);
    const double notes[] = {67, 64, 60, 55};
    for (int i = 0; i < 4; ++i)
        note(s, i * 0.22, notes[i], i == 3 ? 0.5 : 0.18, Wave::Square, 0.5, i == 3 ? 0.5 : 0.2);
    // a final "wah" slide
    Osc o(Wave::Saw);
    Biquad lp(Biquad::LowPass, 800, 2, 44100);
    for (std::size_t i = std::size_t(0.9 * 44100); i < s.samples.size(); ++i) {
        double t = i / 44100.0 - 0.9;
        lp.tune(sweep(t, 1500, 300, 0.5), 3);
        s.samples[i] += float(lp.process(o.next(sweep(t, 196, 150, 0.5), 44100)) *
                              envAHR(t, 0.02, 0.2, 0.3) * 0.4);
    }
    finish(s);
    return s;
}

// Two clicks at 0 and 0.2 s, with a thud of 300 Hz low-passed noise landing together with the
// second click.
Sound reload() {
    Sound s = makeSound(44100, 0.42);
    mixInto(s, click(3200, 21, 0.1), 0.0, 1.0);
    mixInto(s, click(1800, 22, 0.12), 0.2, 1.2);
    Noise n(23);
    Biquad lp(Biquad::LowPass, 300, 0.8, 44100);
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        double t = i / 44100.0;
        s.samples[i] += float(lp.process(n.white()) * (envAD(t - 0.2, 0.001, 0.03)) * 2);
    }
    finish(s);
    return s;
}

// Adds five partials at fixed frequency ratios from `at` to the end of s. Partial k decays with
// time constant decay/(1+1.5k), so with decay 0.35 the fundamental lasts 0.35 s and the top
// partial 0.05 s. A 2 ms ramp at the start avoids a click.
void bellTone(Sound& s, double at, double freq, double gain, double decay) {
    const double ratios[5] = {1, 2.0, 2.76, 5.4, 8.93}, amps[5] = {1, 0.6, 0.4, 0.25, 0.12};
    std::size_t start = std::size_t(at * s.rate);
    for (std::size_t i = start; i < s.samples.size(); ++i) {
        double t = double(i - start) / s.rate, v = 0;
        for (int k = 0; k < 5; ++k)
            v += amps[k] * std::sin(2 * M_PI * freq * ratios[k] * t) *
                 std::exp(-t * (1 + k * 1.5) / decay);
        s.samples[i] += float(v * gain * std::min(1.0, t / 0.002));
    }
}

// Four bell tones one octave above the listed notes, each starting 65 ms after the last.
Sound bonus() {
    Sound s = makeSound(44100, 0.75);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        bellTone(s, i * 0.065, midiFreq(notes[i] + 12), 0.5, 0.35);
    finish(s);
    return s;
}

// Saw triads (root, +4, +7) on 67, 67 and 72 at 0, 0.12 and 0.24 s, with a high bell on the last.
Sound combo() {
    Sound s = makeSound(44100, 0.95);
    const double chord[3] = {0, 4, 7};
    const struct {
        double at, root, len;
    } hits[] = {{0, 67, 0.09}, {0.12, 67, 0.09}, {0.24, 72, 0.45}};
    for (auto& h : hits)
        for (double c : chord)
            note(s, h.at, h.root + c, h.len, Wave::Saw, 0.35, 0.4);
    bellTone(s, 0.24, midiFreq(96), 0.25, 0.3);
    finish(s);
    return s;
}

// Two falling square notes, 64 then 57.
Sound off() {
    Sound s = makeSound(44100, 0.34);
    note(s, 0.0, 64, 0.1, Wave::Square, 0.5, 0.2);
    note(s, 0.13, 57, 0.12, Wave::Square, 0.5, 0.2);
    finish(s, 0.8);
    return s;
}

// 0.1 s at 27000 Hz is 2700 samples, which is 12 periods of 225 samples at 120 Hz. The envelope's
// 0.003 + 0.094 + 0.003 s also spans the full 0.1 s. tanh saturates the mix, and this sound alone
// passes 0 as finish's third argument.
Sound buzz() { // 27 kHz; 12 whole periods of 120 Hz so it repeats cleanly
    const int r = 27000;
    Noise n(29);
    Osc o(Wave::Saw), h(Wave::Square);
    Biquad bp(Biquad::BandPass, 2400, 1.5, r);
    Sound s = synthesize(r, 0.1, [&](double t) {
        double x = o.next(120, r) + 0.5 * h.next(240, r) + 0.25 * bp.process(n.white());
        return std::tanh(2.5 * x) * envAHR(t, 0.003, 0.094, 0.003);
    });
    finish(s, 0.8, 0);
    return s;
}

// A quick run of four pulse notes (84, 86, 88, 91), then a pulse and a triangle held together from
// 0.28 s. Five bells follow 80 ms apart, cycling through 100, 104 and 108.
Sound extra() {
    Sound s = makeSound(44100, 1.0);
    const double run[] = {72, 74, 76, 79};
    for (int i = 0; i < 4; ++i)
        note(s, i * 0.07, run[i] + 12, 0.06, Wave::Pulse25, 0.4, 0.15);
    note(s, 0.28, 96, 0.45, Wave::Pulse25, 0.45, 0.5);
    note(s, 0.28, 88, 0.45, Wave::Triangle, 0.3, 0.5);
    for (int i = 0; i < 5; ++i)
        bellTone(s, 0.3 + i * 0.08, midiFreq(100 + (i % 3) * 4), 0.15, 0.15);
    finish(s);
    return s;
}

Sound bomb() {
    Noise n(31);
    Biquad lp(Biquad::LowPass, 3000, 0.9, 44100), crack(Biquad::HighPass, 3000, 0.7, 44100);
    Osc sub(Wave::Sine);
    Sound s = synthesize(44100, 1.4, [&](double t) {
        double w = n.white();
        lp.tune(sweep(t, 4000, 120, 0.8), 1.0);
        double body = lp.process(w) * envAD(t, 0.004, 0.35) * 2.5;
        double boom = sub.next(sweep(t, 90, 28, 0.6), 44100) * envAD(t, 0.003, 0.3) * 1.2;
        double crackles =
            crack.process(w) * envAD(t, 0.0005, 0.02) * (std::fmod(t * 37, 1.0) < 0.1 ? 1 : 0.2);
        return body + boom + crackles * 0.6;
    });
    finish(s);
    return s;
}

// One bell tone at 880 Hz with a long decay.
Sound bell() {
    Sound s = makeSound(44100, 1.4);
    bellTone(s, 0, 880, 1, 0.9);
    finish(s);
    return s;
}

// A short sine blip rising from 880 to 1320 Hz, with a quieter octave above it.
Sound extraA() {
    Osc o(Wave::Sine), o2(Wave::Sine);
    Sound s = synthesize(44100, 0.18, [&](double t) {
        double f = sweep(t, 880, 1320, 0.08);
        return (o.next(f, 44100) + 0.3 * o2.next(f * 2, 44100)) * envAHR(t, 0.005, 0.06, 0.1);
    });
    finish(s, 0.7);
    return s;
}

// A five-note saw chord held 0.9 s over a low-passed noise roll that swells over 0.3 s. At 0.9 s a
// sine hit sweeps from 110 to 80 Hz.
Sound endSting() {
    Sound s = makeSound(44100, 1.6);
    const double chord[] = {48, 55, 60, 63, 67};
    for (double c : chord)
        note(s, 0.0, c, 0.9, Wave::Saw, 0.22, 0.9);
    Noise n(37);
    Biquad lp(Biquad::LowPass, 180, 1.2, 44100);
    Osc tim(Wave::Sine);
    for (std::size_t i = 0; i < s.samples.size(); ++i) { // timpani roll ending in a hit
        double t = i / 44100.0;
        double roll = lp.process(n.white()) * 3 * envAHR(t, 0.3, 0.5, 0.1);
        double hit = tim.next(sweep(t, 110, 80, 1.0), 44100) * envAD(t - 0.9, 0.003, 0.25);
        s.samples[i] += float(roll * 0.5 + hit * 0.8);
    }
    finish(s);
    return s;
}

} // namespace

// Returns the effects in a fixed order, each paired with its slot's file name from sampleName.
std::vector<NamedSound> makeEffects() {
    std::vector<NamedSound> v;
    v.push_back({sampleName(SoundId::Pang1), gunshot(101, 110, 7000)});
    v.push_back({sampleName(SoundId::Pang2), gunshot(202, 95, 6000)});
    v.push_back({sampleName(SoundId::Pang3), gunshot(303, 125, 8000)});
    v.push_back({sampleName(SoundId::Pang4), gunshot(404, 85, 5500)});
    v.push_back({sampleName(SoundId::Pop), pop()});
    v.push_back({sampleName(SoundId::Kvakk), quack()});
    v.push_back({sampleName(SoundId::Rabbit), squeak()});
    v.push_back({sampleName(SoundId::Dust), dust()});
    v.push_back({sampleName(SoundId::Bat), screech()});
    v.push_back({sampleName(SoundId::UfoHit), zap()});
    v.push_back({sampleName(SoundId::Key), click(2400, 41, 0.06)});
    v.push_back({sampleName(SoundId::GameOver), gameOver()});
    v.push_back({sampleName(SoundId::Reload), reload()});
    v.push_back({sampleName(SoundId::Bonus), bonus()});
    v.push_back({sampleName(SoundId::Combo), combo()});
    v.push_back({sampleName(SoundId::Off), off()});
    v.push_back({sampleName(SoundId::Bzz), buzz()});
    v.push_back({sampleName(SoundId::Extra), extra()});
    v.push_back({sampleName(SoundId::Bomb), bomb()});
    v.push_back({sampleName(SoundId::Bell), bell()});
    v.push_back({sampleName(SoundId::ExtraA), extraA()});
    v.push_back({sampleName(SoundId::Tick), click(3500, 43, 0.05)});
    v.push_back({sampleName(SoundId::End), endSting()});
    return v;
}

} // namespace datagen
