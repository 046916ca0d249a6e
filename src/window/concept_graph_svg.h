#pragma once
// The concept graph as SVG text, the one writer of every saved graph picture (the window's
// save, the command line's --graph and the Python module). Plain C++, no Qt: it writes what it
// is given, in the given order: a white background, the edges as lines, then every node as a
// circle with its label on it as one <text> element holding the whole name (XML's special
// characters escaped), so that any viewer draws it in one piece and it can be searched.
#include <cstdint>
#include <string>
#include <vector>

namespace bam {

struct SvgGraphNode {
    std::string label;
    double x = 0.0, y = 0.0;  // the centre
    double diameter = 0.0;
    uint32_t fill = 0xFFFFFF;  // 0x00BBGGRR, as ValueColor gives
    uint32_t outline = 0;      // 0x00BBGGRR
    double outlineWidth = 1.0;
};

struct SvgGraphEdge {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    uint32_t colour = 0;  // 0x00BBGGRR
    double width = 1.0;
};

struct SvgGraphPicture {
    // The part of the plane shown, y growing downward; the picture is as many points large.
    double left = 0.0, top = 0.0, width = 1.0, height = 1.0;
    std::string title;
    std::string fontFamily = "sans-serif";
    double fontSize = 12.0;           // in picture units
    std::vector<SvgGraphEdge> edges;  // drawn first to last, under the nodes
    std::vector<SvgGraphNode> nodes;
};

std::string ConceptGraphSvg(const SvgGraphPicture& picture);

// `text` with &, <, >, " and ' written as XML entities.
std::string XmlEscaped(const std::string& text);

}  // namespace bam
