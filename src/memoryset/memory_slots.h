#pragma once
// The fixed table of 256 memory slots. Every slot holds one AssociativeMemoryClass object,
// created and initialised once; a slot is free while its object is not loaded.
#include <array>
#include <cstdint>

#include "core/dialogs.h"
#include "memory/associative_memory.h"

namespace bam {

inline constexpr int kSlotCount = 256;

class MemorySlots {
public:
    MemorySlots();  // creates every object and calls Init on it

    AssociativeMemoryClass& operator[](int slot) { return slots_[static_cast<size_t>(slot)]; }
    const AssociativeMemoryClass& operator[](int slot) const { return slots_[static_cast<size_t>(slot)]; }

    // The lowest free slot, or -1 when all 256 are loaded (the session then says so). Changes
    // nothing.
    int16_t FindFreeMemorySlot() const;

private:
    std::array<AssociativeMemoryClass, kSlotCount> slots_;
};

}  // namespace bam
