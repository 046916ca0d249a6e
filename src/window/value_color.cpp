#include "window/value_color.h"

namespace bam {

uint32_t ValueColor(double v) {
    // Tested in this order; the first that holds gives the colour. A value on a boundary
    // takes the band above it. NaN fails every test and falls to the last band.
    if (v >= 1.0) return 0x009999FF;
    if (v >= 0.8) return 0x00AAAAFF;
    if (v >= 0.6) return 0x00BBBBFF;
    if (v >= 0.4) return 0x00CCCCFF;
    if (v >= 0.2) return 0x00DDDDFF;
    if (v > 0.0) return 0x00EEEEFF;
    if (v == 0.0) return 0x00FFFFFF;
    if (v >= -0.2) return 0x00FFEEEE;
    if (v >= -0.4) return 0x00FFDDDD;
    if (v >= -0.6) return 0x00FFCCCC;
    if (v >= -0.8) return 0x00FFBBBB;
    return 0x00FFAAAA;
}

}  // namespace bam
