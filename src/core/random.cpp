#include "core/random.h"

#include <chrono>

namespace bam {

void RandomGenerator::Seed(uint64_t seed) {
    // splitmix64 spreads any seed over the state, so close seeds start far apart.
    uint64_t z = seed + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    state_ = z ^ (z >> 31);
    NextBits();
}

void RandomGenerator::Advance(uint64_t draws) {
    // The LCG step applied `draws` times is itself an affine map; build it by squaring.
    uint64_t multiplier = 1, increment = 0;
    uint64_t stepMultiplier = kMultiplier, stepIncrement = kIncrement;
    while (draws > 0) {
        if (draws & 1) {
            multiplier *= stepMultiplier;
            increment = increment * stepMultiplier + stepIncrement;
        }
        stepIncrement = (stepMultiplier + 1) * stepIncrement;
        stepMultiplier *= stepMultiplier;
        draws >>= 1;
    }
    state_ = multiplier * state_ + increment;
}

RandomGenerator& SharedRandom() {
    static RandomGenerator generator;
    return generator;
}

void SeedSharedRandomFromClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    SharedRandom().Seed(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

}  // namespace bam
