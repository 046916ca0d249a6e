#pragma once
#include <cstdint>

namespace bam {

// One place of a label. A row occurrence has col == -1, a column occurrence row == -1
// (SideOf in label_registry.h tells them apart, and from a malformed place).
struct LabelOccurrence {
    int16_t slot;
    int16_t row;
    int16_t col;
    bool operator==(const LabelOccurrence&) const = default;
};

}  // namespace bam
