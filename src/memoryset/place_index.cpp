/*
 * Maps a place to the handles stored for it. An insertion takes the flat cell when the place has
 * one and it is empty, and otherwise goes to the overflow map. Erasing and relocating therefore
 * look in the cell first and then in the map, matching on the name id because different names may
 * share a place.
 */
#include "memoryset/place_index.h"

namespace bam {

namespace {

// A slot of the table, and exactly one of row and column a valid index.
bool UsualShape(const LabelOccurrence& p) {
    if (p.slot < 0 || p.slot > 255) return false;
    // The unused index must be exactly -1, since Cell and Grow choose the side by col == -1; row 3
    // with column -2 goes to overflow.
    return (p.col == -1 && p.row >= 0) || (p.row == -1 && p.col >= 0);
}

}  // namespace

uint64_t PlaceIndex::Key(const LabelOccurrence& p) {
    // The uint16_t casts keep a -1 from spreading into the higher fields: slot 2, row 3, column -1
    // gives 0x20003FFFF.
    return (uint64_t{static_cast<uint16_t>(p.slot)} << 32) | (uint64_t{static_cast<uint16_t>(p.row)} << 16) |
           uint64_t{static_cast<uint16_t>(p.col)};
}

PlaceIndex::Handle* PlaceIndex::Cell(const LabelOccurrence& p) {
    if (!UsualShape(p)) return nullptr;
    std::vector<Handle>& side = p.col == -1 ? rows_[static_cast<size_t>(p.slot)] : cols_[static_cast<size_t>(p.slot)];
    const auto index = static_cast<size_t>(p.col == -1 ? p.row : p.col);
    return index < side.size() ? &side[index] : nullptr;
}

PlaceIndex::Handle* PlaceIndex::Grow(const LabelOccurrence& p) {
    if (!UsualShape(p)) return nullptr;
    std::vector<Handle>& side = p.col == -1 ? rows_[static_cast<size_t>(p.slot)] : cols_[static_cast<size_t>(p.slot)];
    const auto index = static_cast<size_t>(p.col == -1 ? p.row : p.col);
    // New cells carry id kNone, which marks them empty; growing may move the array, so earlier
    // cell pointers become invalid.
    if (index >= side.size()) side.resize(index + 1);
    return &side[index];
}

void PlaceIndex::Insert(const LabelOccurrence& place, Handle handle) {
    Handle* cell = Grow(place);
    if (cell && cell->id == kNone) {
        *cell = handle;
    } else {
        overflow_.emplace(Key(place), handle);
    }
}

uint32_t PlaceIndex::EraseAll(const LabelOccurrence& place, uint32_t id, uint32_t* position) {
    uint32_t erased = 0;
    if (Handle* cell = Cell(place); cell && cell->id == id) {
        *position = cell->position;
        *cell = Handle{};
        ++erased;
    }
    // Searched even after a hit in the cell, because a place added twice has its second handle
    // here.
    if (!overflow_.empty()) {
        auto [first, last] = overflow_.equal_range(Key(place));
        for (auto it = first; it != last;) {
            if (it->second.id == id) {
                *position = it->second.position;
                it = overflow_.erase(it);
                ++erased;
            } else {
                ++it;
            }
        }
    }
    return erased;
}

bool PlaceIndex::Relocate(const LabelOccurrence& place, uint32_t id, uint32_t from, uint32_t to) {
    // The old position is compared too, as one name can hold several handles at the same place.
    if (Handle* cell = Cell(place); cell && cell->id == id && cell->position == from) {
        cell->position = to;
        return true;
    }
    if (overflow_.empty()) return false;
    auto [first, last] = overflow_.equal_range(Key(place));
    for (auto it = first; it != last; ++it) {
        if (it->second.id == id && it->second.position == from) {
            it->second.position = to;
            return true;
        }
    }
    return false;
}

}  // namespace bam
