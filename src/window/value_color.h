#pragma once
// The one colour scale of every grid: red tints for positive values, white for zero,
// blue tints for negative values. Colours are 0x00BBGGRR (red in the lowest byte).
#include <cstdint>

#include <QColor>

namespace bam {

uint32_t ValueColor(double value);

// The same colour as a QColor.
inline QColor ToQColor(uint32_t bbggrr) {
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

}  // namespace bam
