#include "core/random.h"

#include <chrono>

namespace bam {

void RandomGenerator::Seed(uint64_t seed) {
    // splitmix64 spreads any seed, 0 included, over the whole state.
    for (uint32_t& word : state_) {
        seed += 0x9E3779B97F4A7C15ULL;
        uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        word = static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

RandomGenerator& SharedRandom() {
    static RandomGenerator generator;
    return generator;
}

void SeedSharedRandomFromClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    SharedRandom().Seed(static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

}  // namespace bam
