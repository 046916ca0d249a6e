/*
 * Maps label names to reusable ids, and each id to a record listing the places where the label
 * occurs. A removal usually leaves its entry in the list, either before `begin` or counted in
 * deadCount, and the list is squeezed later; placeIndex_ finds entries by a position that is base
 * plus the list index. Labels marked as doubled stand in doubledOrder_ in the order they were
 * marked, with kNone in vacated slots. Their places are also flattened into one array, which
 * changes to a doubled label mark as out of date through doubledPlacesValid_.
 */
#include "memoryset/label_registry.h"

#include "memoryset/messages.h"

namespace bam {

uint32_t LabelRegistry::FindId(std::string_view label, uint32_t hash) const {
    return names_.Find(label, hash, [this](uint32_t id) -> std::string_view { return records_[id].name; });
}

uint32_t LabelRegistry::FindId(std::string_view label) const { return FindId(label, NameTable::Hash(label)); }

// Returns the label's id, making one if needed. A new record can move the whole records_ vector,
// so a Record reference taken before this call must not be used after it.
uint32_t LabelRegistry::IdFor(const std::string& label) {
    const uint32_t hash = NameTable::Hash(label);
    if (const uint32_t id = FindId(label, hash); id != kNone) return id;
    uint32_t id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();  // its lists are empty, their storage kept
        freeIds_.pop_back();
    } else {
        id = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    // The name has to be in the record before lookups run, because FindId compares against
    // records_[id].name.
    records_[id].name = label;
    names_.Insert(hash, id);
    return id;
}

// Frees the id only when the label has no live place and is not marked as doubled; a doubled mark
// alone keeps it, since doubledOrder_ still refers to the id. The name is left in the record until
// IdFor overwrites it.
void LabelRegistry::ReleaseIfUnused(uint32_t id) {
    Record& record = records_[id];
    if (record.LiveCount() != 0 || record.doubledPos != kNone) return;
    names_.Erase(NameTable::Hash(record.name), id);
    Clear(record);
    freeIds_.push_back(id);
}

void LabelRegistry::Clear(Record& record) {
    record.places.clear();  // the storage stays for the next use
    record.begin = 0;
    record.base = 0;
    record.deadCount = 0;
}

// Squeezes the live entries to the front in their old order and renumbers them from 0. An entry
// stays only if the index accepts the move from its old position. Writing in place works because
// `kept` never passes `k`.
void LabelRegistry::Compact(Record& record) const {
    const auto id = static_cast<uint32_t>(&record - records_.data());
    uint32_t kept = 0;
    for (uint32_t k = record.begin; k < record.places.size(); ++k) {
        const LabelOccurrence place = record.places[k];
        if (placeIndex_.Relocate(place, id, record.base + k, kept)) record.places[kept++] = place;
    }
    record.places.resize(kept);
    record.begin = 0;
    record.base = 0;
    record.deadCount = 0;
}

void LabelRegistry::DropFront(Record& record) const {
    // Keeps positions as they are: base moves by as much as the entries do.
    record.places.erase(record.places.begin(), record.places.begin() + record.begin);
    // With base 0 and begin 6, the entry at index 7 has position 7; afterwards it sits at index 1
    // with base 6, still position 7, so the index needs no update.
    record.base += record.begin;
    record.begin = 0;
}

// Returns a contiguous view, so dead entries inside the list are squeezed out first. Even a const
// lookup can therefore rewrite the list, and the view holds only until the record changes again.
std::span<const LabelOccurrence> LabelRegistry::LivePlaces(Record& record) const {
    if (record.deadCount != 0) Compact(record);
    return std::span<const LabelOccurrence>(record.places).subspan(record.begin);
}

// Appends the place and returns whether the label already had a live one. The index entry is made
// before the push, while places.size() is still the new entry's list index.
bool LabelRegistry::AddAt(uint32_t id, const LabelOccurrence& place) {
    Record& record = records_[id];
    const bool existed = record.LiveCount() != 0;
    if (!existed) ++registeredCount_;
    placeIndex_.Insert(place, {id, record.base + static_cast<uint32_t>(record.places.size())});
    record.places.push_back(place);
    if (record.doubledPos != kNone) doubledPlacesValid_ = false;
    return existed;
}

// Returns whether the label still has live places, which is also true when the given place was not
// found among them.
bool LabelRegistry::RemoveAt(Dialogs& dialogs, uint32_t id, const LabelOccurrence& place) {
    if (id == kNone || records_[id].LiveCount() == 0) {
        dialogs.ShowError(memoryset_messages::kBadLabelRemoval);
        return false;
    }
    Record& record = records_[id];
    // Every place equal to the arguments goes (more than one only if it was added twice).
    uint32_t position = 0;
    const uint32_t dropped = placeIndex_.EraseAll(place, id, &position);
    if (dropped == 0) {
        dialogs.ShowError(memoryset_messages::kBadLabelRemoval);
        return true;
    }
    if (record.doubledPos != kNone) doubledPlacesValid_ = false;
    // Moving `begin` is allowed only while nothing else is dead; otherwise the next entry could be
    // a dead one, and the range from `begin` would no longer start with a live place.
    if (dropped == 1 && record.deadCount == 0 && position == record.base + record.begin) {
        ++record.begin;  // the first live place left: nothing dead stays inside
    } else {
        record.deadCount += dropped;
    }
    if (record.LiveCount() == 0) {
        --registeredCount_;
        Clear(record);
        return false;
    }
    const size_t end = record.places.size();
    // Squeezing waits until more than half of the range is dead, which spreads its cost over many
    // removals: with ten entries and begin 0, the sixth dead one triggers it.
    if (2 * record.deadCount > end - record.begin) {
        Compact(record);
    } else if (2 * size_t{record.begin} > end) {
        // Positions only grow while the front is dropped; compacting starts them at 0 again.
        if (record.base < (1u << 30)) {
            // The bound on base keeps the 32-bit positions from growing until they wrap.
            DropFront(record);
        } else {
            Compact(record);
        }
    }
    return true;
}

void LabelRegistry::AddDoubledAt(uint32_t id) {
    Record& record = records_[id];
    if (record.doubledPos != kNone) return;
    record.doubledPos = static_cast<uint32_t>(doubledOrder_.size());
    doubledOrder_.push_back(id);
    doubledPlacesValid_ = false;
}

void LabelRegistry::RemoveDoubledAt(uint32_t id) {
    Record& record = records_[id];
    if (record.doubledPos == kNone) return;
    // The slot is blanked rather than erased, so the doubledPos of the labels behind it stays
    // right. Once more than half the slots are blank, for example three of five, the list is
    // closed up.
    doubledOrder_[record.doubledPos] = kNone;
    record.doubledPos = kNone;
    ++doubledDead_;
    doubledPlacesValid_ = false;
    if (2 * doubledDead_ > doubledOrder_.size()) CompactDoubledOrder();
}

bool LabelRegistry::AddLabelOccurrence(const std::string& label, int16_t slot, int16_t row, int16_t col) {
    return AddAt(IdFor(label), {slot, row, col});
}

bool LabelRegistry::RemoveLabelOccurrence(Dialogs& dialogs, const std::string& label, int16_t slot, int16_t row,
                                          int16_t col) {
    const uint32_t id = FindId(label);
    const bool registered = RemoveAt(dialogs, id, {slot, row, col});
    if (id != kNone) ReleaseIfUnused(id);
    return registered;
}

// The second place marks the label as doubled, and later ones leave its rank alone. A first place
// clears a mark that may have outlived the label's earlier places.
void LabelRegistry::RegisterOccurrence(const std::string& label, int16_t slot, int16_t row, int16_t col) {
    const uint32_t id = IdFor(label);
    if (AddAt(id, {slot, row, col})) {
        AddDoubledAt(id);
    } else {
        RemoveDoubledAt(id);
    }
}

void LabelRegistry::UnregisterOccurrence(Dialogs& dialogs, const std::string& label, int16_t slot, int16_t row,
                                         int16_t col) {
    const uint32_t id = FindId(label);
    // RemoveAt returns false for kNone, so the short circuit keeps records_ from being indexed
    // with it. With fewer than two places left, the doubled mark goes before ReleaseIfUnused,
    // which would otherwise keep the id.
    if (RemoveAt(dialogs, id, {slot, row, col}) && records_[id].LiveCount() >= 2) {
        AddDoubledAt(id);
    } else if (id != kNone) {
        RemoveDoubledAt(id);
    }
    if (id != kNone) ReleaseIfUnused(id);
}

bool LabelRegistry::Contains(std::string_view label) const {
    const uint32_t id = FindId(label);
    return id != kNone && records_[id].LiveCount() != 0;
}

std::span<const LabelOccurrence> LabelRegistry::Occurrences(std::string_view label) const {
    const uint32_t id = FindId(label);
    if (id == kNone) return {};
    return LivePlaces(records_[id]);
}

std::string LabelRegistry::OccurrenceText(std::string_view label) const {
    std::string text;
    for (const LabelOccurrence& p : Occurrences(label)) {
        text += std::to_string(p.slot);
        text += ':';
        text += std::to_string(p.row);
        text += ':';
        text += std::to_string(p.col);
        text += ';';
    }
    return text;
}

void LabelRegistry::CompactDoubledOrder() {
    size_t kept = 0;
    for (uint32_t id : doubledOrder_) {
        if (id == kNone) continue;
        // Each surviving label learns its new slot; the relative order does not change.
        records_[id].doubledPos = static_cast<uint32_t>(kept);
        doubledOrder_[kept++] = id;
    }
    doubledOrder_.resize(kept);
    doubledDead_ = 0;
}

void LabelRegistry::BuildDoubledPlaces() const {
    doubledPlaces_.clear();
    doubledEnds_.clear();
    for (uint32_t id : doubledOrder_) {
        if (id == kNone) continue;
        const std::span<const LabelOccurrence> places = LivePlaces(records_[id]);
        doubledPlaces_.insert(doubledPlaces_.end(), places.begin(), places.end());
        // Stores the end of each label's run: labels with 2 and 3 places give ends 2 and 5, the
        // second run starting where the first stops.
        doubledEnds_.push_back(static_cast<uint32_t>(doubledPlaces_.size()));
    }
    doubledPlacesValid_ = true;
}

bool LabelRegistry::IsDoubled(std::string_view label) const {
    const uint32_t id = FindId(label);
    return id != kNone && records_[id].doubledPos != kNone;
}

std::vector<std::string> LabelRegistry::DoubledLabels() const {
    std::vector<std::string> names;
    names.reserve(DoubledCount());
    for (uint32_t id : doubledOrder_) {
        if (id != kNone) names.push_back(records_[id].name);
    }
    return names;
}

// Blank slots still count in the vector's size, so they are subtracted.
size_t LabelRegistry::DoubledCount() const { return doubledOrder_.size() - doubledDead_; }

size_t LabelRegistry::LabelCount() const { return registeredCount_; }

}  // namespace bam
