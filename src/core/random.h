#pragma once
// The program's one pseudo-random generator: single-precision values uniform on [0, 1).
// Seeded once at start from the clock; tests may seed it to repeat a run.
#include <cstdint>

namespace bam {

// xoshiro128+ : small, fast and of good quality for floating-point output.
class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed);

    // Next value in [0, 1), a float with 24 random bits.
    float NextFloat() {
        const uint32_t result = state_[0] + state_[3];
        const uint32_t t = state_[1] << 9;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = (state_[3] << 11) | (state_[3] >> 21);
        return static_cast<float>(result >> 8) * 0x1.0p-24f;
    }

private:
    uint32_t state_[4];
};

// The shared generator of the whole program.
RandomGenerator& SharedRandom();

// Seeds the shared generator from the current time of day (done once by the program's start).
void SeedSharedRandomFromClock();

}  // namespace bam
