#pragma once
// How the concept graph draws its labels and weights, the same in the window, in the pictures
// it saves and in the Python module's SVG: a label's circle grows with |activity| and takes the
// grids' colour of it, a label with an initial input has a dark, wider outline, and a weight's
// line takes the grids' colour of the weight and a width by its share of the strongest drawn
// weight. Sizes are in picture units (the scene's), colours 0x00BBGGRR. Qt-free.
#include <cstdint>
#include <utility>

namespace bam::concept_graph_style {

// Circle diameters for |activity| 0 and for |activity| 1 or more.
constexpr double kSmallestNode = 14.0;
constexpr double kLargestNode = 44.0;
// Room around the text of a node, and around the whole picture.
constexpr double kTextPadding = 6.0;
constexpr double kMargin = 16.0;

// The circle's diameter for `activity` (NaN draws the smallest).
double NodeDiameter(double activity);
// The circle's fill for `activity`.
uint32_t NodeFill(double activity);

struct Outline {
    uint32_t colour;
    double width;
};
// The circle's outline, darker and wider for a label that has an initial input.
Outline NodeOutline(bool hasInitialInput);

// The room a node takes in the layout: its largest circle and its text, `textWidth` by
// `textHeight` as the font lays the label out.
std::pair<double, double> NodeRoom(double textWidth, double textHeight);

// A weight's line: its colour, and its width (in steps of a quarter unit, so that lines share
// pens) from its share of `strongest`, the largest |weight| drawn.
uint32_t EdgeColour(double weight);
double EdgeWidth(double weight, double strongest);

}  // namespace bam::concept_graph_style
