#include "memoryset/memory_slots.h"

#include "memoryset/messages.h"

namespace bam {

MemorySlots::MemorySlots() {
    for (auto& memory : slots_) memory.Init();
}

int16_t MemorySlots::FindFreeMemorySlot(Dialogs& dialogs) const {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!slots_[static_cast<size_t>(slot)].IsMatrixLoaded()) return static_cast<int16_t>(slot);
    }
    dialogs.ShowError(memoryset_messages::kNoFreeSlot);
    return -1;
}

}  // namespace bam
