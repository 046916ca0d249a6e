/*
 * Pure functions from activities, weights and text sizes to the measures and colours of the
 * picture; they keep no state, so callers may ask in any order.
 */
#include "window/concept_graph_style.h"

#include <algorithm>
#include <cmath>

#include "window/value_color.h"

namespace bam::concept_graph_style {

namespace {

// Line widths: thin enough that a thousand lines neither hide the circles nor take long to
// draw.
constexpr double kThinnestEdge = 0.5;
constexpr double kWidestEdge = 2.5;
constexpr uint32_t kOutline = 0x707070;
constexpr uint32_t kInputOutline = 0x000000;

}  // namespace

// Linear up to |activity| 1: for -0.5 it is 14 + 30 * 0.5 = 29.
double NodeDiameter(double activity) {
    const double size = std::isnan(activity) ? 0.0 : std::min(std::fabs(activity), 1.0);
    return kSmallestNode + (kLargestNode - kSmallestNode) * size;
}

uint32_t NodeFill(double activity) { return ValueColor(activity); }

Outline NodeOutline(bool hasInitialInput) {
    return hasInitialInput ? Outline{kInputOutline, 2.5} : Outline{kOutline, 1.0};
}

std::pair<double, double> NodeRoom(double textWidth, double textHeight) {
    return {std::max(kLargestNode, textWidth + kTextPadding), std::max(kLargestNode, textHeight)};
}

uint32_t EdgeColour(double weight) { return ValueColor(weight); }

// With weight 0.3 and strongest 1 the width is 0.5 + 2 * 0.3 = 1.1, rounded to 1.0. Where
// strongest is 0 or not finite the share is 1, the widest line.
double EdgeWidth(double weight, double strongest) {
    const double share = std::isfinite(strongest) && strongest > 0.0 ? std::fabs(weight) / strongest : 1.0;
    return std::round((kThinnestEdge + (kWidestEdge - kThinnestEdge) * share) * 4.0) / 4.0;
}

}  // namespace bam::concept_graph_style
