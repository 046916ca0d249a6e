#pragma once
// The compressed memory the benchmarks time: n x n with `perRow` weights in every row, at
// distinct random places (ascending within a row), each in [-0.1, 0.1). The same seed gives the
// same matrix in every program, so figures of different programs concern the same weights.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/random.h"
#include "memory/sparse_weights.h"

namespace bench {

struct SparseParts {
    std::vector<uint64_t> rowStart;
    std::vector<bam::SparseWeights::Index> columns;
    std::vector<double> values;
};

inline SparseParts RandomSparse(size_t n, size_t perRow) {
    bam::RandomGenerator random(4242);
    SparseParts parts;
    parts.rowStart.assign(n + 1, 0);
    std::vector<uint8_t> taken(n, 0);
    std::vector<bam::SparseWeights::Index> row;
    for (size_t r = 0; r < n; ++r) {
        row.clear();
        while (row.size() < perRow) {
            const size_t c = std::min(n - 1, static_cast<size_t>(random.NextFloat() * static_cast<float>(n)));
            if (taken[c] != 0) continue;
            taken[c] = 1;
            row.push_back(static_cast<bam::SparseWeights::Index>(c));
        }
        std::sort(row.begin(), row.end());
        for (auto c : row) {
            taken[c] = 0;
            parts.columns.push_back(c);
            parts.values.push_back((static_cast<double>(random.NextFloat()) - 0.5) * 0.2);
        }
        parts.rowStart[r + 1] = parts.values.size();
    }
    return parts;
}

}  // namespace bench
