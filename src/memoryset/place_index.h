#pragma once
// Where each stored place of the label registry sits: for a place (slot, row, col), the
// handle {name id, position in that name's list}. This is what lets the registry remove one
// place in O(1) without searching the name's list.
//
// Places of the usual shape (slot 0 to 255, a row with column -1 or a column with row -1)
// sit in flat per-slot arrays indexed by row or column, so unregistering a memory walks
// them in order. Any other place, and a second handle for a place already held (the same
// place added twice), goes to a small overflow map.
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "memoryset/label_occurrence.h"

namespace bam {

class PlaceIndex {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    struct Handle {
        uint32_t id = kNone;
        uint32_t position = 0;
    };

    void Insert(const LabelOccurrence& place, Handle handle);

    // Removes every handle of name `id` at `place`; returns how many there were, and the
    // position of the last one in *position.
    uint32_t EraseAll(const LabelOccurrence& place, uint32_t id, uint32_t* position);

    // When the handle (id, from) is held at `place`, it now points at position `to` and the
    // answer is true; false when there is no such handle (the place was removed).
    bool Relocate(const LabelOccurrence& place, uint32_t id, uint32_t from, uint32_t to);

private:
    // The flat array cell of a place of the usual shape, or nullptr.
    Handle* Cell(const LabelOccurrence& place);
    Handle* Grow(const LabelOccurrence& place);  // the cell, made to exist; nullptr if unusual
    static uint64_t Key(const LabelOccurrence& place);

    struct KeyHash {
        size_t operator()(uint64_t key) const {
            key ^= key >> 33;
            key *= 0xFF51AFD7ED558CCDULL;
            key ^= key >> 33;
            return static_cast<size_t>(key);
        }
    };

    std::array<std::vector<Handle>, 256> rows_;  // [slot][row]
    std::array<std::vector<Handle>, 256> cols_;  // [slot][col]
    std::unordered_multimap<uint64_t, Handle, KeyHash> overflow_;
};

}  // namespace bam
