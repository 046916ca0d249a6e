#pragma once
// A MainModule with a scripted dialog port, and a helper that loads a small memory the way
// the load commands do: free slot, fill it, then the load obligations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "memoryset/main_module.h"
#include "support/scripted_dialogs.h"

namespace bam::testing {

// "r" and 7 give "r7": label names for generated memories.
inline std::string Numbered(std::string prefix, int k) {
    prefix.append(std::to_string(k));
    return prefix;
}

class MemorySetTest : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    std::unique_ptr<MainModule> module = std::make_unique<MainModule>(dialogs);

    // Loads a memory with the given labels (weights default to 0) into the lowest free
    // slot and returns that slot; -1 when no slot is free.
    int16_t Load(std::vector<std::string> rows, std::vector<std::string> cols, std::vector<double> weights = {}) {
        const int16_t slot = module->FindFreeMemorySlot();
        if (slot < 0) return slot;
        if (weights.empty()) weights.assign(rows.size() * cols.size(), 0.0);
        MatrixContents contents{std::move(rows), std::move(cols), std::move(weights), "m", "/m.csv"};
        EXPECT_TRUE(module->Memory(slot).TakeMatrix(std::move(contents)));
        module->AddLoadedMemory(slot);
        return slot;
    }

    // Closes the memory in `slot` the way the close command does, then selects list row 1
    // as the rebuilt memory list would.
    void Close(int16_t slot) {
        int listIndex = -1;
        for (int k = 0; k < module->LoadedMemoryCount(); ++k) {
            if (module->LoadedMemoryList()[static_cast<size_t>(k)] == slot) listIndex = k;
        }
        ASSERT_GE(listIndex, 0) << "slot " << slot << " is not listed";
        module->SelectMemory(slot);  // the close command closes the selected, current memory
        module->CloseListedMemory(listIndex);
        if (module->LoadedMemoryCount() > 0) module->SelectMemory(module->LoadedMemoryList()[0]);
    }

    AssociativeMemoryClass& Slot(int slot) { return module->Memory(slot); }
};

}  // namespace bam::testing
