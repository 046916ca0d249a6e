/*
 * Keeps the loaded list, the counts, the current slot and the registry in step as memories come
 * and go. Loading appends the slot and registers its labels; closing undoes this while the memory
 * still holds its labels and shape. Both walk rows, then columns, in ascending order.
 */
#include "memoryset/main_module.h"

namespace bam {

MainModule::MainModule(Dialogs& dialogs) : dialogs_(dialogs) {}

namespace {

// The sizes are the highest valid indices, hence the + 1 on each: sizes 2 and 4 give 3 + 5 = 8
// labels.
int32_t LabelTotal(const AssociativeMemoryClass& memory) {
    return (memory.GetMatrixSizeRow() + 1) + (memory.GetMatrixSizeCol() + 1);
}

}  // namespace

void MainModule::SelectMemory(int slot) {
    if (slot < 0 || slot >= kSlotCount) return;  // a caller's error: no such slot
    CurrentMemory_ = static_cast<int16_t>(slot);
}

void MainModule::AddLoadedMemory(int16_t slot) {
    if (LoadedMemoryCount_ >= kSlotCount) return;  // a caller's error: every slot is listed
    LoadedMemoryList_[static_cast<size_t>(LoadedMemoryCount_)] = slot;
    ++LoadedMemoryCount_;
    CurrentMemory_ = slot;
    RegisterMemoryLabels(slot);
    LoadedLabelCount_ += LabelTotal(MemorySlots_[slot]);
}

void MainModule::CloseListedMemory(int listIndex) {
    if (listIndex < 0 || listIndex >= LoadedMemoryCount_) return;  // a caller's error: no such row
    const int16_t slot = LoadedMemoryList_[static_cast<size_t>(listIndex)];
    AssociativeMemoryClass& memory = MemorySlots_[slot];
    // Must come before ResetAll, as must the subtraction below: both read the labels and sizes of
    // the memory being closed.
    UnregisterMemoryLabels(slot);
    LoadedLabelCount_ -= LabelTotal(memory);
    memory.ResetAll();
    const int last = LoadedMemoryCount_ - 1;
    // Closes the gap in order: with slots 4, 7, 9 listed, closing entry 1 leaves 4, 9 and a 0 in
    // the vacated entry.
    for (int k = listIndex; k < last; ++k) {
        LoadedMemoryList_[static_cast<size_t>(k)] = LoadedMemoryList_[static_cast<size_t>(k) + 1];
    }
    LoadedMemoryList_[static_cast<size_t>(last)] = 0;
    --LoadedMemoryCount_;
}

void MainModule::RegisterMemoryLabels(int16_t slot) {
    const AssociativeMemoryClass& memory = MemorySlots_[slot];
    for (int16_t i = 0; i <= memory.GetMatrixSizeRow(); ++i) {
        Registry_.RegisterOccurrence(memory.GetMatrixLabelRow(i), slot, i, -1);
    }
    for (int16_t j = 0; j <= memory.GetMatrixSizeCol(); ++j) {
        Registry_.RegisterOccurrence(memory.GetMatrixLabelCol(j), slot, -1, j);
    }
}

void MainModule::UnregisterMemoryLabels(int16_t slot) {
    const AssociativeMemoryClass& memory = MemorySlots_[slot];
    for (int16_t i = 0; i <= memory.GetMatrixSizeRow(); ++i) {
        Registry_.UnregisterOccurrence(dialogs_, memory.GetMatrixLabelRow(i), slot, i, -1);
    }
    for (int16_t j = 0; j <= memory.GetMatrixSizeCol(); ++j) {
        Registry_.UnregisterOccurrence(dialogs_, memory.GetMatrixLabelCol(j), slot, -1, j);
    }
}

}  // namespace bam
