#include "concept_graph_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/utf8.h"
#include "session/concept_graph.h"
#include "window/concept_graph_layout.h"
#include "window/concept_graph_svg.h"

namespace bam::python {

namespace {

// Circle diameters for |activity| 0 and 1 or more, and the text's height, in points.
constexpr double kSmallestNode = 14.0;
constexpr double kLargestNode = 44.0;
constexpr double kTextHeight = 16.0;
constexpr double kMargin = 30.0;

// The width a label takes in a 12-point font: a wide (CJK) character about 12 points, any
// other about 7.
double TextWidth(const std::string& label) {
    double width = 0.0;
    for (size_t i = 0; i < label.size();) {
        const auto lead = static_cast<unsigned char>(label[i]);
        const size_t length = std::max<size_t>(Utf8SequenceLength(lead), 1);
        width += length >= 3 ? 12.0 : 7.0;
        i += length;
    }
    return width;
}

// Red for a positive value, blue for a negative one, stronger the larger |value| (up to 1),
// as 0x00BBGGRR.
uint32_t Colour(double value) {
    const double share = std::isfinite(value) ? std::min(std::fabs(value), 1.0) : 0.0;
    const auto pale = static_cast<uint32_t>(std::lround(255.0 - 153.0 * share));
    if (value > 0) return 0xFF | pale << 8 | pale << 16;
    if (value < 0) return pale | pale << 8 | 0xFFu << 16;
    return 0xFFFFFF;
}

}  // namespace

std::string ConceptGraphSvg(const MainModule& module) {
    const ConceptGraph graph = SelectConceptGraph(module, ConceptGraphSettings{});
    GraphLayoutInput input;
    for (const ConceptNode& node : graph.nodes) {
        input.sizes.emplace_back(std::max(kLargestNode, TextWidth(node.label)), std::max(kLargestNode, kTextHeight));
    }
    for (const ConceptEdge& edge : graph.edges) input.edges.emplace_back(edge.a, edge.b);
    const std::vector<GraphPoint> at = LayOutGraph(input);

    double left = 0, top = 0, right = 1, bottom = 1;
    for (size_t n = 0; n < at.size(); ++n) {
        left = std::min(left, at[n].x - input.sizes[n].first / 2);
        right = std::max(right, at[n].x + input.sizes[n].first / 2);
        top = std::min(top, at[n].y - input.sizes[n].second / 2);
        bottom = std::max(bottom, at[n].y + input.sizes[n].second / 2);
    }
    SvgGraphPicture picture;
    picture.left = left - kMargin;
    picture.top = top - kMargin;
    picture.width = right - left + 2 * kMargin;
    picture.height = bottom - top + 2 * kMargin;
    picture.fontFamily = "Noto Sans CJK JP, sans-serif";
    picture.fontSize = 12.0;
    double strongest = 0.0;
    for (const ConceptEdge& edge : graph.edges) strongest = std::max(strongest, std::fabs(edge.weight));
    for (const ConceptEdge& edge : graph.edges) {
        const double width = strongest > 0 ? 1.0 + 4.0 * std::fabs(edge.weight) / strongest : 1.0;
        picture.edges.push_back(
            {at[edge.a].x, at[edge.a].y, at[edge.b].x, at[edge.b].y, edge.weight > 0 ? 0x4040D0u : 0xD04040u, width});
    }
    for (size_t n = 0; n < graph.nodes.size(); ++n) {
        const ConceptNode& node = graph.nodes[n];
        const double share = std::isfinite(node.activity) ? std::min(std::fabs(node.activity), 1.0) : 0.0;
        picture.nodes.push_back({node.label, at[n].x, at[n].y, kSmallestNode + (kLargestNode - kSmallestNode) * share,
                                 Colour(node.activity), 0, node.initialInput != 0.0 ? 3.0 : 1.0});
    }
    return bam::ConceptGraphSvg(picture);
}

}  // namespace bam::python
