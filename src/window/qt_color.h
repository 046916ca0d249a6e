#pragma once
// The grids' colours (window/value_color.h) as Qt takes them.
#include <cstdint>

#include <QColor>

#include "window/value_color.h"

namespace bam {

// A 0x00BBGGRR colour as a QColor.
inline QColor ToQColor(uint32_t bbggrr) {
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

}  // namespace bam
