#pragma once
// The label registry: for every label name, every place where it occurs among the loaded
// memories (slot, and row or column), in the order the places were added; and the set of
// names that occur at two or more places (DoubledLabels), in the order they entered it.
// Names compare exactly (case-sensitive, nothing trimmed).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dialogs.h"

namespace bam {

// One place of a label. A row occurrence has col == -1, a column occurrence row == -1
// (a place whose col is negative is read as a row, any other as a column).
struct LabelOccurrence {
    int16_t slot;
    int16_t row;
    int16_t col;
    bool operator==(const LabelOccurrence&) const = default;
};

class LabelRegistry {
public:
    // Appends the place to the label's list, creating the label when it was not registered.
    // True when the label was registered before the call. Keeps DoubledLabels as callers
    // of the registry expect only through RegisterMemoryLabels (see main_module.h).
    bool AddLabelOccurrence(const std::string& label, int16_t slot, int16_t row, int16_t col);

    // Removes the place from the label's list. Not registered: shows "不正なラベル名を削除しよう
    // としました。" and returns false. No matching place: shows the same message, changes
    // nothing and returns true. Otherwise returns whether the label is still registered.
    bool RemoveLabelOccurrence(Dialogs& dialogs, const std::string& label, int16_t slot,
                               int16_t row, int16_t col);

    bool Contains(std::string_view label) const;

    // The places of a label in the order they were added; empty when it is not registered.
    std::span<const LabelOccurrence> Occurrences(std::string_view label) const;

    // The occurrence list in its text form, e.g. "0:3:-1;2:-1:5;"; empty when not registered.
    std::string OccurrenceText(std::string_view label) const;

    // DoubledLabels as a set of names, kept by the caller's rules (see main_module.h).
    void AddDoubled(const std::string& label);
    void RemoveDoubled(std::string_view label);
    bool IsDoubled(std::string_view label) const;
    // The doubled names in the order they entered the set.
    std::vector<std::string> DoubledLabels() const;
    size_t DoubledCount() const;

    // Number of registered names.
    size_t LabelCount() const;

    // Visits the places of every doubled name, in the order the names entered DoubledLabels:
    // visit(std::span<const LabelOccurrence>) once per name. The fast path of linking.
    template <class Visit>
    void ForEachDoubled(Visit&& visit) const {
        for (uint32_t id : doubledOrder_) {
            if (id == kNone) continue;
            visit(LivePlaces(records_[id]));
        }
    }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // One name. Its places keep their insertion order; a removed place is first only marked
    // (dead) and the list is compacted when half of it is dead or when it is next read, so
    // adding or removing one place costs amortised O(1).
    struct Record {
        std::string name;
        std::vector<LabelOccurrence> places;
        std::vector<uint8_t> dead;  // parallel to places
        uint32_t deadCount = 0;
        uint32_t doubledPos = kNone;  // index into doubledOrder_, kNone when not doubled
        size_t LiveCount() const { return places.size() - deadCount; }
    };

    // Where one stored place sits: its name and its position in that name's list.
    struct Handle {
        uint32_t id;
        uint32_t position;
    };

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct PlaceHash {
        size_t operator()(uint64_t key) const {
            key ^= key >> 31;
            key *= 0x7FB5D329728EA185ULL;
            key ^= key >> 27;
            return static_cast<size_t>(key);
        }
    };
    static uint64_t PlaceKey(int16_t slot, int16_t row, int16_t col) {
        return (uint64_t{static_cast<uint16_t>(slot)} << 32) |
               (uint64_t{static_cast<uint16_t>(row)} << 16) | uint64_t{static_cast<uint16_t>(col)};
    }

    uint32_t FindId(std::string_view label) const;  // kNone when the name has no record
    uint32_t NewRecord(const std::string& label);
    void ReleaseIfUnused(uint32_t id);  // drops a record that is neither registered nor doubled
    // The places of a record without dead ones (compacts it first when needed).
    std::span<const LabelOccurrence> LivePlaces(Record& record) const;
    void Compact(Record& record) const;
    void CompactDoubledOrder();

    // Reading compacts lists in place, so the storage is mutable behind const readers.
    mutable std::vector<Record> records_;
    std::vector<uint32_t> freeIds_;
    std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> ids_;
    mutable std::unordered_multimap<uint64_t, Handle, PlaceHash> placeIndex_;
    std::vector<uint32_t> doubledOrder_;  // ids in the order they entered, kNone once left
    size_t doubledDead_ = 0;
    size_t registeredCount_ = 0;
};

}  // namespace bam
