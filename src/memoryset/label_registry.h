#pragma once
// The label registry: for every label name, every place where it occurs among the loaded
// memories (slot, and row or column), in the order the places were added; and the set of
// names that occur at two or more places (DoubledLabels), in the order they entered it.
// Names compare exactly (case-sensitive, nothing trimmed).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialogs.h"

namespace bam {

// One place of a label. A row occurrence has col == -1, a column occurrence row == -1.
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

private:
    // (implementation detail, see label_registry.cpp)
};

}  // namespace bam
