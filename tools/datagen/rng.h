// Deterministic pseudo-random numbers (xorshift32), so every run of the
// generator scatters details and makes noise exactly alike.
#pragma once

#include <cstdint>

namespace datagen {

class Rng {
  public:
    explicit Rng(std::uint32_t seed) : s_(seed ? seed : 1) {}
    std::uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }
    double range(double a, double b) { return a + (b - a) * uniform(); }

  private:
    std::uint32_t s_;
};

} // namespace datagen
