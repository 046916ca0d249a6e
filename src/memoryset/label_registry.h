#pragma once
// The label registry: for every label name, every place where it occurs among the loaded
// memories (slot, and row or column), in the order the places were added; and the set of
// names that occur at two or more places (DoubledLabels), in the order they entered it.
// Names compare exactly (case-sensitive, nothing trimmed).
//
// Why a name table, a place index and a doubled-places array rather than the plain form
// (std::unordered_map with transparent lookup, a vector of places per name, a std::list for
// the doubled order: bench/plain_label_registry.h, which passed the memory set tests in this
// one's place). bench_memoryset, medians of 10 interleaved repetitions on the shared build
// machine, plain against this one:
//   BM_RegistryRegister/64      6.77 ms against 4.25 ms   (1.6x; 2.2x in an earlier run)
//   BM_RegistryRegister/256     37.6 ms against 21.3 ms   (1.8x; 2.2x in an earlier run)
//   BM_RegistryLink             2.15 ms against 1.95 ms   (1.1x with the plain form's own
//                                                         doubled-places array, 12x without)
//   BM_RegistryOneName/32767    517 ms against 1.42 ms    (one name at 32,767 rows)
// The plain form is kept only when it is within 1.2x of this one on registering and linking.
// Profiles put its extra time in walking the hash bucket chain and reading the name's own
// place vector on every removal; removal by search also makes one name at many places
// quadratic, where the place index keeps it linear.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialogs.h"
#include "core/side.h"
#include "memoryset/label_occurrence.h"
#include "core/name_table.h"
#include "memoryset/place_index.h"

namespace bam {

// What a place names: a row (column -1, row >= 0) or a column (row -1, column >= 0). Any
// other place (both indices >= 0, or both negative) is malformed: every reader shows
// "ラベルデータが異常です。" for it and skips it, so no negative index is ever used. The
// registry's own loads and closes never make such a place; only a direct AddLabelOccurrence can.
// The side of a well-formed place; nothing for a malformed one.
inline std::optional<Side> SideOf(const LabelOccurrence& place) {
    if (place.col < 0 && place.row >= 0) return Side::Row;
    if (place.row < 0 && place.col >= 0) return Side::Column;
    return std::nullopt;
}

class LabelRegistry {
public:
    // Appends the place to the label's list, creating the label when it was not registered.
    // True when the label was registered before the call. DoubledLabels is left alone
    // (RegisterOccurrence keeps it).
    bool AddLabelOccurrence(const std::string& label, int16_t slot, int16_t row, int16_t col);

    // Removes the place from the label's list. Not registered: shows "不正なラベル名を削除しよう
    // としました。" and returns false. No matching place: shows the same message, changes
    // nothing and returns true. Otherwise returns whether the label is still registered.
    bool RemoveLabelOccurrence(Dialogs& dialogs, const std::string& label, int16_t slot, int16_t row, int16_t col);

    // One step of registering a memory's labels: AddLabelOccurrence, then the name joins
    // DoubledLabels (unless there) when it was registered before, or leaves it when this call
    // created it. The same as the three calls, with one lookup of the name.
    void RegisterOccurrence(const std::string& label, int16_t slot, int16_t row, int16_t col);

    // One step of unregistering: RemoveLabelOccurrence; then, when it answered true and the
    // name still has two or more places, the name joins DoubledLabels unless there, and
    // otherwise it leaves DoubledLabels. One lookup of the name.
    void UnregisterOccurrence(Dialogs& dialogs, const std::string& label, int16_t slot, int16_t row, int16_t col);

    bool Contains(std::string_view label) const;

    // The places of a label in the order they were added; empty when it is not registered.
    std::span<const LabelOccurrence> Occurrences(std::string_view label) const;

    // The occurrence list in its text form, e.g. "0:3:-1;2:-1:5;"; empty when not registered.
    std::string OccurrenceText(std::string_view label) const;

    // DoubledLabels as a set of names, kept by the register and unregister steps above.
    bool IsDoubled(std::string_view label) const;
    // The doubled names in the order they entered the set.
    std::vector<std::string> DoubledLabels() const;
    size_t DoubledCount() const;

    // Number of registered names.
    size_t LabelCount() const;

    // Visits the places of every doubled name, in the order the names entered DoubledLabels:
    // visit(std::span<const LabelOccurrence>) once per name. The fast path of linking: the
    // places are kept one after the other in one array, rebuilt after any change.
    template <class Visit>
    void ForEachDoubled(Visit&& visit) const {
        if (!doubledPlacesValid_) BuildDoubledPlaces();
        const LabelOccurrence* places = doubledPlaces_.data();
        uint32_t begin = 0;
        for (uint32_t end : doubledEnds_) {
            visit(std::span<const LabelOccurrence>(places + begin, end - begin));
            begin = end;
        }
    }

private:
    static constexpr uint32_t kNone = PlaceIndex::kNone;

    // One name. Its places keep their insertion order in places[begin, end). The place index
    // holds each live place's position: base + its index in `places`, so that dropping the
    // front of the list (places usually leave in the order they came, oldest memory first)
    // moves nothing. A place removed elsewhere first only loses its handle (which is what
    // marks it dead); the list is compacted when half of it is dead or when it is next read.
    // Adding or removing one place so costs amortised O(1). A record whose name is neither
    // registered nor doubled goes back to a free list with its storage kept for reuse.
    struct Record {
        std::string name;
        std::vector<LabelOccurrence> places;
        uint32_t begin = 0;           // places before it have left
        uint32_t base = 0;            // position of places[0]
        uint32_t deadCount = 0;       // dead places in [begin, end)
        uint32_t doubledPos = kNone;  // index into doubledOrder_, kNone when not doubled
        size_t LiveCount() const { return places.size() - begin - deadCount; }
    };

    uint32_t FindId(std::string_view label) const;  // kNone when the name has no record
    uint32_t FindId(std::string_view label, uint32_t hash) const;
    uint32_t IdFor(const std::string& label);  // the name's record, made when missing
    // The operations on a record. They never drop it: the public operations end with
    // ReleaseIfUnused, which frees a record that is neither registered nor doubled.
    bool AddAt(uint32_t id, const LabelOccurrence& place);
    bool RemoveAt(Dialogs& dialogs, uint32_t id, const LabelOccurrence& place);  // id may be kNone
    void AddDoubledAt(uint32_t id);
    void RemoveDoubledAt(uint32_t id);
    void ReleaseIfUnused(uint32_t id);
    // The places of a record without dead ones (compacts it first when needed).
    std::span<const LabelOccurrence> LivePlaces(Record& record) const;
    void Compact(Record& record) const;
    void DropFront(Record& record) const;
    static void Clear(Record& record);
    void CompactDoubledOrder();
    void BuildDoubledPlaces() const;

    // Reading compacts lists in place, so the storage is mutable behind const readers.
    mutable std::vector<Record> records_;
    std::vector<uint32_t> freeIds_;
    NameTable names_;  // name -> record id
    mutable PlaceIndex placeIndex_;
    std::vector<uint32_t> doubledOrder_;  // ids in the order they entered, kNone once left
    size_t doubledDead_ = 0;
    size_t registeredCount_ = 0;
    // The places of the doubled names in DoubledLabels order, and where each name's run ends.
    mutable std::vector<LabelOccurrence> doubledPlaces_;
    mutable std::vector<uint32_t> doubledEnds_;
    mutable bool doubledPlacesValid_ = false;
};

}  // namespace bam
