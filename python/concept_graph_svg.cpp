#include "concept_graph_svg.h"

#include <algorithm>
#include <cmath>

#include "core/utf8.h"
#include "session/concept_graph.h"
#include "window/concept_graph_layout.h"
#include "window/concept_graph_style.h"
#include "window/concept_graph_svg.h"

namespace bam::python {

namespace {

namespace style = concept_graph_style;

// The module has no fonts to measure with: a label's text is taken as about 12 units wide
// per wide (CJK) character and 7 per other character, and 16 high, as a 12-unit font draws it.
constexpr double kFontSize = 12.0;
constexpr double kTextHeight = 16.0;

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

}  // namespace

std::string ConceptGraphSvg(const MainModule& module) {
    const ConceptGraph graph = SelectConceptGraph(module, ConceptGraphSettings{});
    GraphLayoutInput input;
    for (const ConceptNode& node : graph.nodes)
        input.sizes.push_back(style::NodeRoom(TextWidth(node.label), kTextHeight));
    for (const ConceptEdge& edge : graph.edges) input.edges.emplace_back(edge.a, edge.b);
    const std::vector<GraphPoint> at = LayOutGraph(input);

    // The picture holds every node's room, with the margin around it, as the window's scene.
    double left = 0, top = 0, right = 0, bottom = 0;
    for (size_t n = 0; n < at.size(); ++n) {
        const double x0 = at[n].x - input.sizes[n].first / 2, y0 = at[n].y - input.sizes[n].second / 2;
        const double x1 = at[n].x + input.sizes[n].first / 2, y1 = at[n].y + input.sizes[n].second / 2;
        left = n == 0 ? x0 : std::min(left, x0);
        top = n == 0 ? y0 : std::min(top, y0);
        right = n == 0 ? x1 : std::max(right, x1);
        bottom = n == 0 ? y1 : std::max(bottom, y1);
    }
    SvgGraphPicture picture;
    picture.left = left - style::kMargin;
    picture.top = top - style::kMargin;
    picture.width = right - left + 2 * style::kMargin;
    picture.height = bottom - top + 2 * style::kMargin;
    picture.fontFamily = "Noto Sans CJK JP, sans-serif";
    picture.fontSize = kFontSize;

    double strongest = 0.0;
    for (const ConceptEdge& edge : graph.edges) strongest = std::max(strongest, std::fabs(edge.weight));
    for (const ConceptEdge& edge : graph.edges) {
        const auto a = static_cast<size_t>(edge.a), b = static_cast<size_t>(edge.b);
        picture.edges.push_back({at[a].x, at[a].y, at[b].x, at[b].y, style::EdgeColour(edge.weight),
                                 style::EdgeWidth(edge.weight, strongest)});
    }
    // Thin before wide, as the window draws them, so that the strongest lines lie on top.
    std::stable_sort(picture.edges.begin(), picture.edges.end(),
                     [](const SvgGraphEdge& x, const SvgGraphEdge& y) { return x.width < y.width; });
    for (size_t n = 0; n < graph.nodes.size(); ++n) {
        const ConceptNode& node = graph.nodes[n];
        const style::Outline outline = style::NodeOutline(node.initialInput != 0.0);
        picture.nodes.push_back({node.label, at[n].x, at[n].y, style::NodeDiameter(node.activity),
                                 style::NodeFill(node.activity), outline.colour, outline.width});
    }
    return bam::ConceptGraphSvg(picture);
}

}  // namespace bam::python
