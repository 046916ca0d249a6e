#include "memoryset/label_registry.h"

#include "memoryset/messages.h"

namespace bam {

uint32_t LabelRegistry::FindId(std::string_view label) const {
    const auto it = ids_.find(label);
    return it == ids_.end() ? kNone : it->second;
}

uint32_t LabelRegistry::NewRecord(const std::string& label) {
    uint32_t id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
        records_[id] = Record{};
    } else {
        id = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    records_[id].name = label;
    ids_.emplace(label, id);
    return id;
}

void LabelRegistry::ReleaseIfUnused(uint32_t id) {
    Record& record = records_[id];
    if (record.LiveCount() != 0 || record.doubledPos != kNone) return;
    ids_.erase(ids_.find(std::string_view(record.name)));
    record = Record{};  // gives the memory of its lists back
    freeIds_.push_back(id);
}

void LabelRegistry::Compact(Record& record) const {
    const uint32_t id = static_cast<uint32_t>(&record - records_.data());
    size_t kept = 0;
    for (size_t k = 0; k < record.places.size(); ++k) {
        if (record.dead[k]) continue;
        if (kept != k) {
            const LabelOccurrence& p = record.places[k];
            auto [first, last] = placeIndex_.equal_range(PlaceKey(p.slot, p.row, p.col));
            for (auto it = first; it != last; ++it) {
                if (it->second.id == id && it->second.position == k) {
                    it->second.position = static_cast<uint32_t>(kept);
                    break;
                }
            }
            record.places[kept] = p;
        }
        ++kept;
    }
    record.places.resize(kept);
    record.dead.assign(kept, 0);
    record.deadCount = 0;
}

std::span<const LabelOccurrence> LabelRegistry::LivePlaces(Record& record) const {
    if (record.deadCount != 0) Compact(record);
    return record.places;
}

bool LabelRegistry::AddLabelOccurrence(const std::string& label, int16_t slot, int16_t row,
                                       int16_t col) {
    uint32_t id = FindId(label);
    if (id == kNone) id = NewRecord(label);
    Record& record = records_[id];
    const bool existed = record.LiveCount() != 0;
    if (!existed) ++registeredCount_;
    const auto position = static_cast<uint32_t>(record.places.size());
    record.places.push_back({slot, row, col});
    record.dead.push_back(0);
    placeIndex_.emplace(PlaceKey(slot, row, col), Handle{id, position});
    return existed;
}

bool LabelRegistry::RemoveLabelOccurrence(Dialogs& dialogs, const std::string& label,
                                          int16_t slot, int16_t row, int16_t col) {
    const uint32_t id = FindId(label);
    if (id == kNone || records_[id].LiveCount() == 0) {
        dialogs.showError(memoryset_messages::kBadLabelRemoval);
        return false;
    }
    Record& record = records_[id];
    // Every place equal to the arguments goes (more than one only if it was added twice).
    bool dropped = false;
    auto [first, last] = placeIndex_.equal_range(PlaceKey(slot, row, col));
    for (auto it = first; it != last;) {
        if (it->second.id != id) {
            ++it;
            continue;
        }
        record.dead[it->second.position] = 1;
        ++record.deadCount;
        dropped = true;
        it = placeIndex_.erase(it);
    }
    if (!dropped) {
        dialogs.showError(memoryset_messages::kBadLabelRemoval);
        return true;
    }
    if (record.LiveCount() == 0) {
        --registeredCount_;
        record.places.clear();
        record.dead.clear();
        record.deadCount = 0;
        ReleaseIfUnused(id);
        return false;
    }
    if (2 * record.deadCount > record.places.size()) Compact(record);
    return true;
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

void LabelRegistry::AddDoubled(const std::string& label) {
    uint32_t id = FindId(label);
    if (id == kNone) id = NewRecord(label);
    Record& record = records_[id];
    if (record.doubledPos != kNone) return;
    record.doubledPos = static_cast<uint32_t>(doubledOrder_.size());
    doubledOrder_.push_back(id);
}

void LabelRegistry::RemoveDoubled(std::string_view label) {
    const uint32_t id = FindId(label);
    if (id == kNone) return;
    Record& record = records_[id];
    if (record.doubledPos == kNone) return;
    doubledOrder_[record.doubledPos] = kNone;
    record.doubledPos = kNone;
    ++doubledDead_;
    ReleaseIfUnused(id);
    if (2 * doubledDead_ > doubledOrder_.size()) CompactDoubledOrder();
}

void LabelRegistry::CompactDoubledOrder() {
    size_t kept = 0;
    for (uint32_t id : doubledOrder_) {
        if (id == kNone) continue;
        records_[id].doubledPos = static_cast<uint32_t>(kept);
        doubledOrder_[kept++] = id;
    }
    doubledOrder_.resize(kept);
    doubledDead_ = 0;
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

size_t LabelRegistry::DoubledCount() const { return doubledOrder_.size() - doubledDead_; }

size_t LabelRegistry::LabelCount() const { return registeredCount_; }

}  // namespace bam
