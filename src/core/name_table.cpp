/*
 * Keeps {hash, id} pairs in unbroken linear-probing runs: Insert takes the first empty slot from
 * the pair's home, and Erase closes the hole it makes. Insert grows the table before it would pass
 * half full, so a probe meets an empty slot and ends. Grow and Clear keep the capacity a power of
 * two, which masking with mask_ relies on.
 */
#include "core/name_table.h"

#include <functional>

namespace bam {

uint32_t NameTable::Hash(std::string_view name) {
    const uint64_t h = std::hash<std::string_view>{}(name);
    return static_cast<uint32_t>(h ^ (h >> 32));
}

void NameTable::Grow() {
    std::vector<Slot> old = std::move(slots_);
    const size_t capacity = old.empty() ? 64 : old.size() * 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    for (const Slot& s : old) {
        if (s.id == kNone) continue;
        size_t i = s.hash & mask_;
        while (slots_[i].id != kNone) i = (i + 1) & mask_;
        slots_[i] = s;
    }
}

void NameTable::Clear(size_t expected) {
    // For 100 expected names the capacity doubles from 64 to 256, since 128 is below 200.
    size_t capacity = 64;
    while (capacity < 2 * expected) capacity <<= 1;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    count_ = 0;
}

void NameTable::Insert(uint32_t hash, uint32_t id) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    size_t i = hash & mask_;
    while (slots_[i].id != kNone) i = (i + 1) & mask_;
    slots_[i] = Slot{hash, id};
    ++count_;
}

void NameTable::Erase(uint32_t hash, uint32_t id) {
    size_t i = hash & mask_;
    while (slots_[i].id != id) i = (i + 1) & mask_;
    // Backward-shift deletion: pull later entries of the run into the hole when their home
    // lies at or before it, so that no probe sequence is cut.
    for (size_t j = (i + 1) & mask_; slots_[j].id != kNone; j = (j + 1) & mask_) {
        const size_t home = slots_[j].hash & mask_;
        // Distances wrap with the table. With the hole at 6, an entry at 7 whose home is 5 moves
        // (2 >= 1); one whose home is 7 stays (0 < 1).
        const bool movable = ((j - home) & mask_) >= ((j - i) & mask_);
        if (movable) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = Slot{};
    --count_;
}

}  // namespace bam
