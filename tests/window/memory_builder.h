#pragma once
// Builds memories for the view tests: labels "r0", "r1", ... and "c0", "c1", ..., weights
// from a function of (row, column), loaded into the lowest free slot of a module, which
// makes that slot CurrentMemory.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "memory/associative_memory.h"
#include "memoryset/main_module.h"

namespace bam::testing {

// "r12", "c0", ...
inline std::string TestLabel(char side, int index) {
    std::string label(1, side);
    label += std::to_string(index);
    return label;
}

inline int16_t LoadTestMemory(MainModule& module, int rows, int cols,
                              const std::function<double(int, int)>& weight = nullptr) {
    MatrixContents contents;
    for (int r = 0; r < rows; ++r) contents.rowLabels.push_back(TestLabel('r', r));
    for (int c = 0; c < cols; ++c) contents.colLabels.push_back(TestLabel('c', c));
    contents.weights.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    if (weight) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                contents.weights[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
                    weight(r, c);
            }
        }
    }
    contents.name = "test";
    contents.path = "/tmp/";
    const int16_t slot = module.FindFreeMemorySlot();
    EXPECT_GE(slot, 0);
    EXPECT_TRUE(module.Memory(slot).TakeMatrix(std::move(contents)));
    module.AddLoadedMemory(slot);
    return slot;
}

}  // namespace bam::testing
