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

void RandomGenerator::NextFloats(float* out, size_t count) {
    constexpr size_t kLanes = 4;
    // Four steps of the generator as one affine map.
    constexpr uint64_t kMultiplier4 = kMultiplier * kMultiplier * kMultiplier * kMultiplier;
    constexpr uint64_t kIncrement4 =
        ((kIncrement * kMultiplier + kIncrement) * kMultiplier + kIncrement) * kMultiplier + kIncrement;
    size_t i = 0;
    if (count >= kLanes) {
        uint64_t lane[kLanes];
        lane[0] = state_;
        for (size_t j = 1; j < kLanes; ++j) lane[j] = lane[j - 1] * kMultiplier + kIncrement;
        for (; i + kLanes <= count; i += kLanes) {
            for (size_t j = 0; j < kLanes; ++j) {
                out[i + j] = ToFloat(Output(lane[j]));
                lane[j] = lane[j] * kMultiplier4 + kIncrement4;
            }
        }
        state_ = lane[0];  // the state of draw i, the next one
    }
    for (; i < count; ++i) out[i] = NextFloat();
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
