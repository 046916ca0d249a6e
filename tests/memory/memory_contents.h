#pragma once
// Small builders for the memory tests: contents with generated labels, and random data.
#include <cstddef>
#include <string>
#include <vector>

#include "core/random.h"
#include "memory/associative_memory.h"

namespace bam::testing {

// prefix0, prefix1, ...
inline std::vector<std::string> Labels(char prefix, size_t count) {
    std::vector<std::string> labels(count);
    for (size_t i = 0; i < count; ++i) labels[i] = prefix + std::to_string(i);
    return labels;
}

// Row labels r0, r1, ... and column labels c0, c1, ... around the given row-major weights.
inline MatrixContents Contents(size_t rows, size_t cols, std::vector<double> weights, std::string name = "memory",
                               std::string path = "/data/memory.csv") {
    MatrixContents contents;
    contents.rowLabels = Labels('r', rows);
    contents.colLabels = Labels('c', cols);
    contents.weights = std::move(weights);
    contents.name = std::move(name);
    contents.path = std::move(path);
    return contents;
}

// Values uniform in [low, high), from their own generator so that the shared one stays put.
inline std::vector<double> RandomValues(RandomGenerator& random, size_t count, double low, double high) {
    std::vector<double> values(count);
    for (double& v : values) v = low + (high - low) * static_cast<double>(random.NextFloat());
    return values;
}

}  // namespace bam::testing
