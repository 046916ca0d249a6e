#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "memory/associative_memory.h"
#include "memory/messages.h"
#include "memory/worker_pool.h"

namespace bam {
namespace {

// Below this many weights per thread, waking helpers costs more than it saves.
constexpr size_t kMinWeightsPerThread = size_t{1} << 18;
constexpr size_t kChunksPerThread = 2;
constexpr size_t kWeightGrain = 8;  // one cache line

// The shift and the scale of the normalisation in one sweep, each weight rounded after the
// addition and again after the multiplication, exactly as in two separate sweeps.
struct ShiftAndScale {
    double* weights;
    size_t count;
    double offset;
    double spread;
    size_t chunkCount;
};

void ShiftAndScaleChunk(void* context, size_t chunk) {
    const ShiftAndScale& job = *static_cast<const ShiftAndScale*>(context);
    size_t begin, end;
    memory_detail::SplitRange(job.count, kWeightGrain, chunk, job.chunkCount, begin, end);
    double* w = job.weights;
    for (size_t i = begin; i < end; ++i) w[i] = job.spread * (w[i] + job.offset);
}

}  // namespace

void AssociativeMemoryClass::MatrixAssociativeMemoryAddNoise() {
    if (!MatrixLoaded) return;
    // A copy keeps the generator's state in registers; it goes back when the sweep is done.
    RandomGenerator random = SharedRandom();
    for (double& weight : MatrixAssociativeMemory) {
        const double q = static_cast<double>(random.NextFloat());
        weight = 0.01 * (q - 0.5) + weight;
    }
    SharedRandom() = random;
}

void AssociativeMemoryClass::MatrixAssociativeMemoryNormalization(Dialogs& dialogs) {
    if (!MatrixLoaded) return;
    auto fail = [&dialogs] { dialogs.showError(memory_messages::kTooLargeToNormalize); };
    double* w = MatrixAssociativeMemory.data();
    const size_t n = MatrixAssociativeMemory.size();

    // The sum in order. The extremes of the weights come with it at no cost: the ordered sum
    // is one chain of additions and leaves the rest of the processor idle.
    double sum = 0.0;
    double lowest = w[0], highest = w[0];
    for (size_t i = 0; i < n; ++i) {
        sum = sum + w[i];
        lowest = w[i] < lowest ? w[i] : lowest;
        highest = w[i] > highest ? w[i] : highest;
    }
    if (!std::isfinite(sum)) return fail();  // also any weight that is not finite

    const int32_t count = (MatrixSizeRow + 1) * (MatrixSizeCol + 1);
    const double offset = -sum / static_cast<double>(count);

    // Rounding is monotonic: the shifted extremes are the extremes of the shifted weights,
    // and the extremes scaled by the (non-negative) spread bound every scaled weight. When
    // these are all finite no step can fail, and the shift and the scale go in one sweep.
    const double shiftedLow = lowest + offset;
    const double shiftedHigh = highest + offset;
    if (std::isfinite(shiftedLow) && std::isfinite(shiftedHigh)) {
        const double smallest = shiftedLow < 65535.0 ? shiftedLow : 65535.0;
        const double largest = shiftedHigh > 0.0 ? shiftedHigh : 0.0;
        const double spread = largest - smallest;
        if (std::isfinite(spread) && std::isfinite(spread * shiftedLow) &&
            std::isfinite(spread * shiftedHigh)) {
            const int threads = memory_detail::ThreadsFor(n, kMinWeightsPerThread);
            const size_t blocks = (n + kWeightGrain - 1) / kWeightGrain;
            ShiftAndScale job{w, n, offset, spread, 1};
            if (threads > 1) job.chunkCount = std::min(blocks, static_cast<size_t>(threads) * kChunksPerThread);
            memory_detail::RunChunks(job.chunkCount, threads, ShiftAndScaleChunk, &job);
            return;
        }
    }

    // Some step overflows: go step by step and stop at the first weight that fails. The
    // weights already changed keep their new values; the failing one keeps its old value.
    for (size_t i = 0; i < n; ++i) {
        const double shifted = w[i] + offset;
        if (!std::isfinite(shifted)) return fail();
        w[i] = shifted;
    }
    double smallest = 65535.0;
    double largest = 0.0;
    for (size_t i = 0; i < n; ++i) {
        if (w[i] < smallest) smallest = w[i];
        if (w[i] > largest) largest = w[i];
    }
    const double spread = largest - smallest;
    if (!std::isfinite(spread)) return fail();
    for (size_t i = 0; i < n; ++i) {
        const double scaled = spread * w[i];
        if (!std::isfinite(scaled)) return fail();
        w[i] = scaled;
    }
}

}  // namespace bam
