// A small synthesizer: oscillators, noise, envelopes and filters over mono
// float buffers, enough to make the game's effects and its two songs.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/datagen/rng.h"

namespace datagen {

struct Sound {
    int rate = 44100;
    std::vector<float> samples; // mono, -1..1
    double seconds() const { return double(samples.size()) / rate; }
};

enum class Wave { Sine, Square, Saw, Triangle, Pulse25 };
// One cycle of a wave at phase 0..1 (any real number is wrapped).
double wave(Wave w, double phase);

// White noise in -1..1.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : rng_(seed) {}
    double white() { return 2 * rng_.uniform() - 1.0; }

  private:
    Rng rng_;
};

// An oscillator whose frequency may change every sample.
class Osc {
  public:
    explicit Osc(Wave w, double phase = 0) : w_(w), phase_(phase) {}
    double next(double freq, int rate) {
        double v = wave(w_, phase_);
        phase_ += freq / rate;
        phase_ -= std::floor(phase_);
        return v;
    }

  private:
    Wave w_;
    double phase_;
};

// RBJ biquad: low-pass, high-pass or band-pass, retunable per sample.
class Biquad {
  public:
    enum Kind { LowPass, HighPass, BandPass };
    Biquad(Kind k, double freq, double q, int rate) : kind_(k), rate_(rate) { tune(freq, q); }
    void tune(double freq, double q);
    double process(double x);

  private:
    Kind kind_;
    int rate_;
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Exponential decay with a short linear attack: 0 -> 1 over `attack` s, then
// falling to 1/e every `decay` s.
double envAD(double t, double attack, double decay);
// Linear attack, hold, linear release; 0 outside.
double envAHR(double t, double attack, double hold, double release);
// Exponential sweep from a to b over `time` s (held at b after).
double sweep(double t, double a, double b, double time);
double midiFreq(double note);

Sound makeSound(int rate, double seconds);
// A sound of the given length whose every sample is fn(time in seconds).
Sound synthesize(int rate, double seconds, const std::function<double(double)>& fn);
// Scales to the given peak and fades the last few milliseconds to silence.
void finish(Sound& s, double peak = 0.9, double fadeMs = 4);
// Adds `src` into `dst` from sample `at`, scaled.
void mixInto(Sound& dst, const Sound& src, double at, double gain = 1.0);

} // namespace datagen
