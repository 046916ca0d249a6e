#pragma once
// The label registry in its plain form: std::unordered_map with transparent lookup, a vector
// of places per name, a std::list for the order of DoubledLabels, and the doubled names'
// places copied into one array for linking. The same contract as memoryset/label_registry.h;
// it passed the memory set, protocol and session tests in that registry's place. Kept only so
// that bench_memoryset can time the indexed registry against it in one run: the figures in
// label_registry.h come from there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dialogs.h"
#include "memoryset/label_occurrence.h"
#include "memoryset/messages.h"

namespace bam::bench_reference {

class PlainLabelRegistry {
public:
    PlainLabelRegistry() = default;
    // The doubled list points into the name table: moving keeps those addresses, copying would not.
    PlainLabelRegistry(const PlainLabelRegistry&) = delete;
    PlainLabelRegistry& operator=(const PlainLabelRegistry&) = delete;
    PlainLabelRegistry(PlainLabelRegistry&&) = default;
    PlainLabelRegistry& operator=(PlainLabelRegistry&&) = default;

    // The operations of LabelRegistry, each with its contract.
    bool AddLabelOccurrence(const std::string& label, int16_t slot, int16_t row, int16_t col);
    bool RemoveLabelOccurrence(Dialogs& dialogs, const std::string& label, int16_t slot, int16_t row, int16_t col);
    void RegisterOccurrence(const std::string& label, int16_t slot, int16_t row, int16_t col);
    void UnregisterOccurrence(Dialogs& dialogs, const std::string& label, int16_t slot, int16_t row, int16_t col);
    bool Contains(std::string_view label) const;
    std::span<const LabelOccurrence> Occurrences(std::string_view label) const;
    std::string OccurrenceText(std::string_view label) const;
    void AddDoubled(const std::string& label);
    void RemoveDoubled(std::string_view label);
    bool IsDoubled(std::string_view label) const;
    std::vector<std::string> DoubledLabels() const;
    size_t DoubledCount() const;
    size_t LabelCount() const;

    // Linking runs after every inference while the registry changes only with loads and
    // closes, so the doubled names' places are read from one array, rebuilt after a change.
    // Walking the list and each name's own vector instead made BM_RegistryLink 12 times slower.
    template <class Visit>
    void ForEachDoubled(Visit&& visit) const {
        if (!doubledPlacesValid_) BuildDoubledPlaces();
        size_t begin = 0;
        for (size_t end : doubledEnds_) {
            visit(std::span<const LabelOccurrence>(doubledPlaces_).subspan(begin, end - begin));
            begin = end;
        }
    }

private:
    struct Entry;
    using Label = std::pair<const std::string, Entry>;
    using DoubledList = std::list<const Label*>;

    // One name: its places in the order they were added, and where it stands in doubled_
    // when it is doubled. A name with no place that is not doubled has no entry.
    struct Entry {
        std::vector<LabelOccurrence> places;
        bool doubled = false;
        DoubledList::iterator doubledAt;  // valid while doubled
    };

    // Looks names up by std::string_view as well as by std::string, without a copy.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using Names = std::unordered_map<std::string, Entry, NameHash, std::equal_to<>>;

    // The operations on one entry; `label` may be labels_.end() for RemoveAt.
    bool AddAt(Label& label, const LabelOccurrence& place);
    bool RemoveAt(Dialogs& dialogs, Names::iterator label, const LabelOccurrence& place);
    void AddDoubledAt(Label& label);
    void RemoveDoubledAt(Label& label);
    // Drops the entry when it has no place and is not doubled.
    void ReleaseIfUnused(Names::iterator label);
    void BuildDoubledPlaces() const;

    // Elements of an unordered_map keep their address while others come and go, so the
    // doubled list can point at them.
    Names labels_;
    DoubledList doubled_;
    size_t registeredCount_ = 0;  // entries with at least one place
    // The places of the doubled names in DoubledLabels order, and where each name's run ends.
    mutable std::vector<LabelOccurrence> doubledPlaces_;
    mutable std::vector<size_t> doubledEnds_;
    mutable bool doubledPlacesValid_ = false;
};

inline bool PlainLabelRegistry::AddAt(Label& label, const LabelOccurrence& place) {
    std::vector<LabelOccurrence>& places = label.second.places;
    const bool existed = !places.empty();
    if (!existed) ++registeredCount_;
    places.push_back(place);
    if (label.second.doubled) doubledPlacesValid_ = false;
    return existed;
}

inline bool PlainLabelRegistry::RemoveAt(Dialogs& dialogs, Names::iterator label, const LabelOccurrence& place) {
    if (label == labels_.end() || label->second.places.empty()) {
        dialogs.ShowError(memoryset_messages::kBadLabelRemoval);
        return false;
    }
    // Every place equal to the arguments goes (more than one only if it was added twice).
    std::vector<LabelOccurrence>& places = label->second.places;
    if (std::erase(places, place) == 0) {
        dialogs.ShowError(memoryset_messages::kBadLabelRemoval);
        return true;
    }
    if (label->second.doubled) doubledPlacesValid_ = false;
    if (places.empty()) {
        --registeredCount_;
        return false;
    }
    return true;
}

inline void PlainLabelRegistry::AddDoubledAt(Label& label) {
    Entry& entry = label.second;
    if (entry.doubled) return;
    entry.doubledAt = doubled_.insert(doubled_.end(), &label);
    entry.doubled = true;
    doubledPlacesValid_ = false;
}

inline void PlainLabelRegistry::RemoveDoubledAt(Label& label) {
    Entry& entry = label.second;
    if (!entry.doubled) return;
    doubled_.erase(entry.doubledAt);
    entry.doubled = false;
    doubledPlacesValid_ = false;
}

inline void PlainLabelRegistry::ReleaseIfUnused(Names::iterator label) {
    if (label->second.places.empty() && !label->second.doubled) labels_.erase(label);
}

inline bool PlainLabelRegistry::AddLabelOccurrence(const std::string& label, int16_t slot, int16_t row, int16_t col) {
    return AddAt(*labels_.try_emplace(label).first, {slot, row, col});
}

inline bool PlainLabelRegistry::RemoveLabelOccurrence(Dialogs& dialogs, const std::string& label, int16_t slot,
                                                      int16_t row, int16_t col) {
    const auto it = labels_.find(label);
    const bool registered = RemoveAt(dialogs, it, {slot, row, col});
    if (it != labels_.end()) ReleaseIfUnused(it);
    return registered;
}

inline void PlainLabelRegistry::RegisterOccurrence(const std::string& label, int16_t slot, int16_t row, int16_t col) {
    Label& entry = *labels_.try_emplace(label).first;
    if (AddAt(entry, {slot, row, col})) {
        AddDoubledAt(entry);
    } else {
        RemoveDoubledAt(entry);
    }
}

inline void PlainLabelRegistry::UnregisterOccurrence(Dialogs& dialogs, const std::string& label, int16_t slot,
                                                     int16_t row, int16_t col) {
    const auto it = labels_.find(label);
    if (RemoveAt(dialogs, it, {slot, row, col}) && it->second.places.size() >= 2) {
        AddDoubledAt(*it);
    } else if (it != labels_.end()) {
        RemoveDoubledAt(*it);
    }
    if (it != labels_.end()) ReleaseIfUnused(it);
}

inline bool PlainLabelRegistry::Contains(std::string_view label) const {
    const auto it = labels_.find(label);
    return it != labels_.end() && !it->second.places.empty();
}

inline std::span<const LabelOccurrence> PlainLabelRegistry::Occurrences(std::string_view label) const {
    const auto it = labels_.find(label);
    if (it == labels_.end()) return {};
    return it->second.places;
}

inline std::string PlainLabelRegistry::OccurrenceText(std::string_view label) const {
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

inline void PlainLabelRegistry::AddDoubled(const std::string& label) {
    AddDoubledAt(*labels_.try_emplace(label).first);
}

inline void PlainLabelRegistry::RemoveDoubled(std::string_view label) {
    const auto it = labels_.find(label);
    if (it == labels_.end()) return;
    RemoveDoubledAt(*it);
    ReleaseIfUnused(it);
}

inline bool PlainLabelRegistry::IsDoubled(std::string_view label) const {
    const auto it = labels_.find(label);
    return it != labels_.end() && it->second.doubled;
}

inline std::vector<std::string> PlainLabelRegistry::DoubledLabels() const {
    std::vector<std::string> names;
    names.reserve(doubled_.size());
    for (const Label* label : doubled_) names.push_back(label->first);
    return names;
}

inline void PlainLabelRegistry::BuildDoubledPlaces() const {
    doubledPlaces_.clear();
    doubledEnds_.clear();
    for (const Label* label : doubled_) {
        const std::vector<LabelOccurrence>& places = label->second.places;
        doubledPlaces_.insert(doubledPlaces_.end(), places.begin(), places.end());
        doubledEnds_.push_back(doubledPlaces_.size());
    }
    doubledPlacesValid_ = true;
}

inline size_t PlainLabelRegistry::DoubledCount() const { return doubled_.size(); }

inline size_t PlainLabelRegistry::LabelCount() const { return registeredCount_; }

}  // namespace bam::bench_reference
