#pragma once
// The program's one pseudo-random generator: single-precision values uniform on [0, 1).
// Seeded once at start from the clock; tests may seed it to repeat a run.
#include <cstddef>
#include <cstdint>

namespace bam {

// PCG32 (a 64-bit linear congruential state with a permuted 32-bit output): small, fast, of
// good quality, and able to jump ahead by any number of draws in O(log n), so that work that
// draws once per weight can be split over threads and still draw exactly the values of one
// sweep in order.
class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed);

    // Next value in [0, 1), a float with 24 random bits.
    float NextFloat() { return ToFloat(NextBits()); }

    // The next `count` values into `out`: exactly those of `count` calls of NextFloat in turn,
    // and the generator moves on by as many. Four states a draw apart advance side by side,
    // each by four draws at a time, so that the draws do not wait on one chain of
    // multiplications.
    void NextFloats(float* out, size_t count);

    // Moves the generator on as if `draws` values had been drawn.
    void Advance(uint64_t draws);

private:
    static constexpr uint64_t kMultiplier = 6364136223846793005ULL;
    static constexpr uint64_t kIncrement = 1442695040888963407ULL;  // odd

    static float ToFloat(uint32_t bits) { return static_cast<float>(bits >> 8) * 0x1.0p-24f; }

    // The output of a state: its permuted 32 bits.
    static uint32_t Output(uint64_t state) {
        const uint32_t xorShifted = static_cast<uint32_t>(((state >> 18) ^ state) >> 27);
        const uint32_t rotation = static_cast<uint32_t>(state >> 59);
        return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
    }

    uint32_t NextBits() {
        const uint64_t old = state_;
        state_ = old * kMultiplier + kIncrement;
        return Output(old);
    }

    uint64_t state_;
};

// The shared generator of the whole program.
RandomGenerator& SharedRandom();

// Seeds the shared generator from the current time of day (done once by the program's start).
void SeedSharedRandomFromClock();

}  // namespace bam
