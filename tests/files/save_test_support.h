#pragma once
// Helpers for the saving tests: memories built from labels and weights, a file's bytes, the
// entries of a folder, and the bit patterns of doubles.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "memory/associative_memory.h"

namespace bam::testing {

inline AssociativeMemoryClass MemoryOf(std::vector<std::string> rows, std::vector<std::string> cols,
                                       std::vector<double> weights, std::string name = "m.csv") {
    AssociativeMemoryClass memory;
    memory.Init();
    MatrixContents contents;
    contents.rowLabels = std::move(rows);
    contents.colLabels = std::move(cols);
    contents.weights = std::move(weights);
    contents.name = name;
    contents.path = "/data/" + name;
    EXPECT_TRUE(memory.TakeMatrix(std::move(contents)));
    return memory;
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder (to see that no temporary file was left behind).
inline std::set<std::string> FolderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

inline std::vector<uint64_t> Bits(const std::vector<double>& values) {
    std::vector<uint64_t> out;
    for (double v : values) out.push_back(std::bit_cast<uint64_t>(v));
    return out;
}

}  // namespace bam::testing
