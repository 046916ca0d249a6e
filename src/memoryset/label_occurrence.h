#pragma once
#include <cstdint>

namespace bam {

// One place of a label. A row occurrence has col == -1, a column occurrence row == -1
// (a place whose col is negative is read as a row, any other as a column).
struct LabelOccurrence {
    int16_t slot;
    int16_t row;
    int16_t col;
    bool operator==(const LabelOccurrence&) const = default;
};

}  // namespace bam
