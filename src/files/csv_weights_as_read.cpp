/*
 * Gathers the rows of a table from several runs as compressed pieces, then turns them into one
 * compressed matrix or, once too many weights are stored, into a dense array. Keep writes to its
 * own run and shares only the atomic total and the switch flag with the others. SwitchToDense and
 * TakeSparse walk the runs and empty them, so no thread may be in Keep meanwhile. Both find a
 * row's number as firstRow plus its place in counts, which holds only while a run's rows are
 * consecutive.
 */
#include "files/csv_weights_as_read.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "files/weight_array.h"
#include "memory/memory_use.h"

namespace bam::files_detail {

// A piece of a run's compressed rows. A run's first block is small and each next one twice the
// last, up to kMaxEntries, so that a run with few stored weights takes little room and the room
// left unused is at most half a block per run.
struct WeightsAsRead::Block {
    static constexpr size_t kFirstEntries = size_t{1} << 12;
    static constexpr size_t kMaxEntries = size_t{1} << 16;

    // The arrays start uninitialised, so only the first `used` entries of each may be read.
    explicit Block(size_t capacity) : capacity(capacity), columns(new Index[capacity]), values(new double[capacity]) {}

    size_t capacity;
    size_t used = 0;
    std::unique_ptr<Index[]> columns;
    std::unique_ptr<double[]> values;
};

WeightsAsRead::WeightsAsRead(size_t rows, size_t cols, size_t runs, size_t spreadBytes, int threads)
    : rows_(rows), cols_(cols), spreadBytes_(spreadBytes), threads_(threads), runs_(runs) {}

WeightsAsRead::~WeightsAsRead() = default;

bool WeightsAsRead::Keep(size_t run, size_t r, const Index* columns, const double* values, size_t stored) {
    RunRows& rows = runs_[run];
    // A row with no stored weights still pushes a 0 into counts, so this is true for the run's
    // first row alone.
    if (rows.counts.empty()) rows.firstRow = r;
    rows.counts.push_back(static_cast<uint32_t>(stored));
    size_t done = 0;
    // A row may straddle blocks: with 4000 of the first 4096 entries used, a row of 300 puts 96
    // there and 204 into a new block of 8192.
    while (done < stored) {
        if (rows.blocks.empty() || rows.blocks.back()->used == rows.blocks.back()->capacity) {
            const size_t capacity = rows.blocks.empty()
                                        ? Block::kFirstEntries
                                        : std::min(Block::kMaxEntries, 2 * rows.blocks.back()->capacity);
            rows.blocks.push_back(std::make_unique<Block>(capacity));
        }
        Block& block = *rows.blocks.back();
        const size_t take = std::min(stored - done, block.capacity - block.used);
        std::memcpy(block.columns.get() + block.used, columns + done, take * sizeof(Index));
        std::memcpy(block.values.get() + block.used, values + done, take * sizeof(double));
        block.used += take;
        done += take;
    }
    if (stored == 0) return true;
    // fetch_add gives the total before this row, so `stored` is added again to include it. When
    // the result is false the row has already been kept, and the switch spreads or drops it like
    // the others.
    const uint64_t total = stored_.fetch_add(stored, std::memory_order_relaxed) + stored;
    if (SparseWeights::ShareIsSparse(static_cast<size_t>(total), rows_, cols_)) return true;
    switchDue_.store(true, std::memory_order_relaxed);
    return false;
}

size_t WeightsAsRead::CompressedBytes() const {
    size_t bytes = 0;
    for (const RunRows& run : runs_) {
        bytes += run.counts.capacity() * sizeof(uint32_t);
        for (const auto& block : run.blocks) bytes += block->capacity * (sizeof(Index) + sizeof(double));
    }
    return bytes;
}

bool WeightsAsRead::SwitchToDense(std::vector<size_t>& dropped) {
    const bool spread = CompressedBytes() <= spreadBytes_;
    if (!spread) {
        // Dropped before the dense array comes, so that the two are never held together.
        for (RunRows& run : runs_) {
            for (size_t k = 0; k < run.counts.size(); ++k) dropped.push_back(run.firstRow + k);
            run = RunRows{};
        }
    }
    if (DenseBytes() > AvailableMemoryBytes()) return false;
    dense_ = files::AllocateWeights(rows_ * cols_, threads_);
    if (!spread) return true;
    for (RunRows& run : runs_) {
        size_t block = 0;
        size_t at = 0;
        for (size_t k = 0; k < run.counts.size(); ++k) {
            double* const row = DenseRow(run.firstRow + k);
            for (uint32_t n = 0; n < run.counts[k]; ++n) {
                // Moves on only when another entry is needed, so rows without stored weights pass
                // through. One step is enough, because Keep adds a block only when it has a weight
                // to put there.
                if (at == run.blocks[block]->used) {
                    run.blocks[block++].reset();
                    at = 0;
                }
                row[run.blocks[block]->columns[at]] = run.blocks[block]->values[at];
                ++at;
            }
        }
        run = RunRows{};
    }
    return true;
}

SparseWeights WeightsAsRead::TakeSparse() {
    std::vector<uint64_t> rowStart(rows_ + 1, 0);
    size_t total = 0;
    for (const RunRows& run : runs_) {
        // Counts go one slot late so that the running sum below yields starts: counts 2, 0, 3
        // become 0, 2, 2, 5.
        for (size_t k = 0; k < run.counts.size(); ++k) rowStart[run.firstRow + k + 1] = run.counts[k];
        for (const auto& block : run.blocks) total += block->used;
    }
    for (size_t r = 0; r < rows_; ++r) rowStart[r + 1] += rowStart[r];
    std::vector<Index> columns(total);
    std::vector<double> values(total);
    // Each block is freed once copied, so that the two copies never stand whole side by side.
    for (RunRows& run : runs_) {
        if (run.counts.empty()) continue;
        // A run's rows are consecutive, so its blocks follow each other from this one start.
        size_t at = static_cast<size_t>(rowStart[run.firstRow]);
        for (auto& block : run.blocks) {
            std::memcpy(columns.data() + at, block->columns.get(), block->used * sizeof(Index));
            std::memcpy(values.data() + at, block->values.get(), block->used * sizeof(double));
            at += block->used;
            block.reset();
        }
        run = RunRows{};
    }
    return SparseWeights::FromRows(rows_, cols_, std::move(rowStart), std::move(columns), std::move(values));
}

}  // namespace bam::files_detail
