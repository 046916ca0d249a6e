#pragma once
// The one colour scale of every grid and of the concept graph: red tints for positive values,
// white for zero, blue tints for negative values. Colours are 0x00BBGGRR (red in the lowest
// byte). Qt-free, so that the Python module's pictures take the same colours; window/qt_color.h
// turns them into QColors.
#include <cstdint>

namespace bam {

uint32_t ValueColor(double value);

}  // namespace bam
