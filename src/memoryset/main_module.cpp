#include "memoryset/main_module.h"

namespace bam {

MainModule::MainModule(Dialogs& dialogs) : dialogs_(dialogs) {}

namespace {

int32_t LabelTotal(const AssociativeMemoryClass& memory) {
    return (memory.GetMatrixSizeRow() + 1) + (memory.GetMatrixSizeCol() + 1);
}

}  // namespace

void MainModule::AddLoadedMemory(int16_t slot) {
    if (LoadedMemoryCount >= kSlotCount) return;  // a caller's error: every slot is listed
    LoadedMemoryList[static_cast<size_t>(LoadedMemoryCount)] = slot;
    ++LoadedMemoryCount;
    CurrentMemory = slot;
    RegisterMemoryLabels();
    LoadedLabelCount += LabelTotal(Current());
}

void MainModule::CloseCurrentMemory(int listIndex) {
    if (listIndex < 0 || listIndex >= LoadedMemoryCount) return;  // a caller's error: no such row
    UnregisterMemoryLabels();
    LoadedLabelCount -= LabelTotal(Current());
    Current().ResetAll();
    const int last = LoadedMemoryCount - 1;
    for (int k = listIndex; k < last; ++k) {
        LoadedMemoryList[static_cast<size_t>(k)] = LoadedMemoryList[static_cast<size_t>(k) + 1];
    }
    LoadedMemoryList[static_cast<size_t>(last)] = 0;
    --LoadedMemoryCount;
}

void MainModule::RegisterMemoryLabels() {
    const AssociativeMemoryClass& memory = Current();
    const int16_t slot = CurrentMemory;
    for (int16_t i = 0; i <= memory.GetMatrixSizeRow(); ++i) {
        Registry.RegisterOccurrence(memory.GetMatrixLabelRow(i), slot, i, -1);
    }
    for (int16_t j = 0; j <= memory.GetMatrixSizeCol(); ++j) {
        Registry.RegisterOccurrence(memory.GetMatrixLabelCol(j), slot, -1, j);
    }
}

void MainModule::UnregisterMemoryLabels() {
    const AssociativeMemoryClass& memory = Current();
    const int16_t slot = CurrentMemory;
    for (int16_t i = 0; i <= memory.GetMatrixSizeRow(); ++i) {
        Registry.UnregisterOccurrence(dialogs_, memory.GetMatrixLabelRow(i), slot, i, -1);
    }
    for (int16_t j = 0; j <= memory.GetMatrixSizeCol(); ++j) {
        Registry.UnregisterOccurrence(dialogs_, memory.GetMatrixLabelCol(j), slot, -1, j);
    }
}

}  // namespace bam
