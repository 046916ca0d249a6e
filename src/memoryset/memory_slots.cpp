/*
 * Initialises the slots once, then finds a free one by scanning upward, asking each memory whether
 * it is loaded.
 */
#include "memoryset/memory_slots.h"

namespace bam {

MemorySlots::MemorySlots() {
    for (auto& memory : slots_) memory.Init();
}

int16_t MemorySlots::FindFreeMemorySlot() const {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!slots_[static_cast<size_t>(slot)].IsMatrixLoaded()) return static_cast<int16_t>(slot);
    }
    return -1;
}

}  // namespace bam
