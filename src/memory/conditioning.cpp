#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <string>

#include "core/random.h"
#include "memory/associative_memory.h"
#include "memory/memory_use.h"
#include "memory/messages.h"
#include "memory/worker_pool.h"

namespace bam {
namespace {

using memory_detail::ParallelFor;
using memory_detail::SplitRange;
using memory_detail::ThreadsFor;

// Below this many weights per thread, waking helpers costs more than it saves.
constexpr size_t kMinWeightsPerThread = size_t{1} << 18;
constexpr size_t kChunksPerThread = 2;
constexpr size_t kWeightGrain = 8;  // one cache line
constexpr size_t kMaxChunks = 1024;

size_t ChunkCountFor(size_t count, int threads) {
    const size_t blocks = (count + kWeightGrain - 1) / kWeightGrain;
    return std::min({blocks, static_cast<size_t>(threads) * kChunksPerThread, kMaxChunks});
}

// --- noise ------------------------------------------------------------------------------

// The draws must be those of one sweep in row-major order. On a large memory every chunk
// starts from a copy of the generator moved on by the draws of the chunks before it, so the
// helpers add exactly the values one sweep would draw.
constexpr size_t kNoiseChunk = size_t{1} << 17;

void AddNoise(double* w, size_t count, RandomGenerator& random) {
    for (size_t i = 0; i < count; ++i) {
        const double q = static_cast<double>(random.NextFloat());
        w[i] = 0.01 * (q - 0.5) + w[i];
    }
}

struct NoiseJob {
    double* weights;
    size_t count;
    size_t chunkSize;
    RandomGenerator start;  // the generator before the first draw
};

void NoiseChunk(const NoiseJob& job, size_t chunk) {
    const size_t begin = chunk * job.chunkSize;
    RandomGenerator random = job.start;
    random.Advance(begin);
    AddNoise(job.weights + begin, std::min(job.chunkSize, job.count - begin), random);
}

// --- normalisation ---------------------------------------------------------------------

struct Extremes {
    double lowest;
    double highest;
};

Extremes ExtremesOf(const double* w, size_t begin, size_t end) {
    Extremes e{w[begin], w[begin]};
    for (size_t i = begin; i < end; ++i) {
        e.lowest = w[i] < e.lowest ? w[i] : e.lowest;
        e.highest = w[i] > e.highest ? w[i] : e.highest;
    }
    return e;
}

// The ordered sum is one chain of additions: the calling thread runs it while the helpers find
// the extremes of the chunks.
struct SumJob {
    const double* weights;
    size_t count;
    size_t chunkCount;
    double sum;
    std::array<Extremes, kMaxChunks> extremes;
};

void SumLead(SumJob& job) {
    double sum = 0.0;
    for (size_t i = 0; i < job.count; ++i) sum = sum + job.weights[i];
    job.sum = sum;
}

void ExtremesChunk(SumJob& job, size_t chunk) {
    size_t begin, end;
    SplitRange(job.count, kWeightGrain, chunk, job.chunkCount, begin, end);
    job.extremes[chunk] = ExtremesOf(job.weights, begin, end);  // never empty: chunks <= blocks
}

// The shift and the scale in one sweep, each weight rounded after the addition and again
// after the multiplication, exactly as in two separate sweeps.
struct ShiftAndScale {
    double* weights;
    size_t count;
    size_t chunkCount;
    double offset;
    double spread;
};

void ShiftAndScaleChunk(const ShiftAndScale& job, size_t chunk) {
    size_t begin, end;
    SplitRange(job.count, kWeightGrain, chunk, job.chunkCount, begin, end);
    double* w = job.weights;
    for (size_t i = begin; i < end; ++i) w[i] = job.spread * (w[i] + job.offset);
}

}  // namespace

bool AssociativeMemoryClass::MayTurnDense(Dialogs& dialogs) {
    const size_t bytes = MatrixDenseBytes();
    const std::string size = FormatBytes(bytes);
    if (bytes > AvailableMemoryBytes()) {
        dialogs.ShowError(memory_messages::DenseRefusal(MatrixName, size));
        return false;
    }
    // More than 1 GiB: Enter must not commit it, so No is the default.
    return bytes <= kDenseQuestionBytes ||
           dialogs.AskYesNoDefaultNo(memory_messages::DenseQuestion(MatrixName, size), MessageIcon::Information);
}

bool AssociativeMemoryClass::TurnDense(Dialogs& dialogs) {
    if (!MatrixSparse) return true;
    if (!MayTurnDense(dialogs)) return false;
    std::vector<double> dense;
    try {
        dense.resize(RowCount() * ColumnCount());
    } catch (const std::bad_alloc&) {
        dialogs.ShowError(memory_messages::DenseRefusal(MatrixName, FormatBytes(MatrixDenseBytes())));
        return false;
    }
    MatrixSparseWeights.ToDense(dense.data());
    InstallDense(std::move(dense));
    return true;
}

void AssociativeMemoryClass::MatrixAssociativeMemoryAddNoise(Dialogs& dialogs) {
    if (!MatrixLoaded || !TurnDense(dialogs)) return;
    MatrixRowSumsKept = false;
    double* w = MatrixAssociativeMemory.data();
    const size_t n = MatrixAssociativeMemory.size();
    const int threads = ThreadsFor(n, kMinWeightsPerThread);
    if (threads == 1) {
        // A copy keeps the generator's state in registers; it goes back when the sweep is done.
        RandomGenerator random = SharedRandom();
        AddNoise(w, n, random);
        SharedRandom() = random;
        return;
    }
    NoiseJob job{w, n, std::max(kNoiseChunk, (n + kMaxChunks - 1) / kMaxChunks), SharedRandom()};
    ParallelFor((n + job.chunkSize - 1) / job.chunkSize, threads, [&job](size_t chunk) { NoiseChunk(job, chunk); });
    SharedRandom().Advance(n);
}

void AssociativeMemoryClass::MatrixAssociativeMemoryNormalization(Dialogs& dialogs) {
    if (!MatrixLoaded || !TurnDense(dialogs)) return;
    MatrixRowSumsKept = false;
    auto fail = [&dialogs] { dialogs.ShowError(memory_messages::kTooLargeToNormalize); };
    double* w = MatrixAssociativeMemory.data();
    const size_t n = MatrixAssociativeMemory.size();
    const int threads = ThreadsFor(n, kMinWeightsPerThread);

    // The sum in order, and the extremes of the weights beside it.
    double sum;
    Extremes extremes;
    if (threads == 1) {
        sum = 0.0;
        extremes = {w[0], w[0]};
        for (size_t i = 0; i < n; ++i) {
            sum = sum + w[i];
            extremes.lowest = w[i] < extremes.lowest ? w[i] : extremes.lowest;
            extremes.highest = w[i] > extremes.highest ? w[i] : extremes.highest;
        }
    } else {
        SumJob job;
        job.weights = w;
        job.count = n;
        job.chunkCount = ChunkCountFor(n, threads);
        ParallelFor(
            job.chunkCount, threads, [&job](size_t chunk) { ExtremesChunk(job, chunk); }, [&job] { SumLead(job); });
        sum = job.sum;
        extremes = job.extremes[0];
        for (size_t chunk = 1; chunk < job.chunkCount; ++chunk) {
            extremes.lowest = std::min(extremes.lowest, job.extremes[chunk].lowest);
            extremes.highest = std::max(extremes.highest, job.extremes[chunk].highest);
        }
    }
    if (!std::isfinite(sum)) return fail();  // also any weight that is not finite

    const int32_t count = (MatrixSizeRow + 1) * (MatrixSizeCol + 1);
    const double offset = -sum / static_cast<double>(count);

    // Rounding is monotonic: the shifted extremes are the extremes of the shifted weights,
    // and the extremes scaled by the (non-negative) spread bound every scaled weight. When
    // these are all finite no step can fail, and the shift and the scale go in one sweep.
    const double shiftedLow = extremes.lowest + offset;
    const double shiftedHigh = extremes.highest + offset;
    if (std::isfinite(shiftedLow) && std::isfinite(shiftedHigh)) {
        const double smallest = shiftedLow < 65535.0 ? shiftedLow : 65535.0;
        const double largest = shiftedHigh > 0.0 ? shiftedHigh : 0.0;
        const double spread = largest - smallest;
        if (std::isfinite(spread) && std::isfinite(spread * shiftedLow) && std::isfinite(spread * shiftedHigh)) {
            ShiftAndScale job{w, n, threads == 1 ? 1 : ChunkCountFor(n, threads), offset, spread};
            ParallelFor(job.chunkCount, threads, [&job](size_t chunk) { ShiftAndScaleChunk(job, chunk); });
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
