// Synthesizer building blocks.
#include "tools/datagen/synth.h"

#include <algorithm>

namespace datagen {

double wave(Wave w, double phase) {
    // Wraps phase into 0..1, so -0.25 acts as 0.75.
    double p = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine:
        return std::sin(2 * M_PI * p);
    case Wave::Square:
        return p < 0.5 ? 1.0 : -1.0;
    case Wave::Pulse25:
        return p < 0.25 ? 1.0 : -1.0;
    case Wave::Saw:
        return 2 * p - 1;
    case Wave::Triangle:
        // Rises from -1 at phase 0 to +1 at phase 0.5, then falls back to -1.
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    }
    return 0;
}

void Biquad::tune(double freq, double q) {
    // The clamp keeps the frequency below the Nyquist limit; at 44100 Hz the cutoff can be at most
    // 19845 Hz.
    freq = std::clamp(freq, 10.0, rate_ * 0.45);
    double w0 = 2 * M_PI * freq / rate_, c = std::cos(w0), alpha = std::sin(w0) / (2 * q);
    double a0 = 1 + alpha;
    switch (kind_) {
    case LowPass:
        b0_ = (1 - c) / 2, b1_ = 1 - c, b2_ = (1 - c) / 2;
        break;
    case HighPass:
        b0_ = (1 + c) / 2, b1_ = -(1 + c), b2_ = (1 + c) / 2;
        break;
    case BandPass:
        b0_ = alpha, b1_ = 0, b2_ = -alpha;
        break;
    }
    // Divides by a0 so process() can assume a leading coefficient of 1.
    b0_ /= a0, b1_ /= a0, b2_ /= a0;
    a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
}

double Biquad::process(double x) {
    // Direct form I, which keeps the last two inputs and the last two outputs; retuning in the
    // middle of a stream keeps this history.
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
}

double envAD(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

double envAHR(double t, double attack, double hold, double release) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    if (t < attack + hold) return 1;
    double r = 1 - (t - attack - hold) / release;
    return r > 0 ? r : 0;
}

double sweep(double t, double a, double b, double time) {
    if (t >= time) return b;
    // Geometric interpolation, for example sweep(0.125, 1500, 2600, 0.25) = 1500 times the square
    // root of 2600 / 1500, about 1975 Hz; a must not be 0.
    return a * std::pow(b / a, t / time);
}

double midiFreq(double note) {
    // Equal temperament from note 69 at 440 Hz, so note 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

Sound makeSound(int rate, double seconds) {
    Sound s;
    s.rate = rate;
    // The length is truncated, so 22050 Hz for 0.6 s gives 13230 samples.
    s.samples.assign(std::size_t(rate * seconds), 0.0f);
    return s;
}

Sound synthesize(int rate, double seconds, const std::function<double(double)>& fn) {
    Sound s = makeSound(rate, seconds);
    for (std::size_t i = 0; i < s.samples.size(); ++i)
        s.samples[i] = float(fn(double(i) / rate));
    return s;
}

void finish(Sound& s, double peak, double fadeMs) {
    float m = 0;
    for (float v : s.samples)
        m = std::max(m, std::fabs(v));
    // A silent sound is left unscaled instead of being divided by zero.
    double k = m > 0 ? peak / m : 1;
    std::size_t fade = std::min(s.samples.size(), std::size_t(s.rate * fadeMs / 1000));
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        double g = k;
        std::size_t left = s.samples.size() - 1 - i;
        // Linear fade to zero at the last sample; with 22050 Hz and 10 ms, the last 220 samples
        // ramp down.
        if (left < fade) g *= double(left) / fade;
        s.samples[i] = float(s.samples[i] * g);
    }
}

void mixInto(Sound& dst, const Sound& src, double at, double gain) {
    // at is in seconds at dst's rate, and src samples are added one for one without resampling;
    // anything past dst's end is dropped.
    std::size_t start = std::size_t(at * dst.rate);
    for (std::size_t i = 0; i < src.samples.size() && start + i < dst.samples.size(); ++i)
        dst.samples[start + i] += float(src.samples[i] * gain);
}

} // namespace datagen
