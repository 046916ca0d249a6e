#include "concept_graph_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "session/concept_graph.h"
#include "window/concept_graph_layout.h"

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
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        width += length >= 3 ? 12.0 : 7.0;
        i += length;
    }
    return width;
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Red for a positive value, blue for a negative one, stronger the larger |value| (up to 1).
std::string Colour(double value) {
    const double share = std::isfinite(value) ? std::min(std::fabs(value), 1.0) : 0.0;
    const int pale = static_cast<int>(std::lround(255.0 - 153.0 * share));
    char text[8];
    if (value > 0) {
        std::snprintf(text, sizeof text, "#ff%02x%02x", pale, pale);
    } else if (value < 0) {
        std::snprintf(text, sizeof text, "#%02x%02xff", pale, pale);
    } else {
        return "#ffffff";
    }
    return text;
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
    const double x0 = left - kMargin, y0 = top - kMargin;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(right - left + 2 * kMargin) +
                      "\" height=\"" + Number(bottom - top + 2 * kMargin) + "\" viewBox=\"" + Number(x0) + " " +
                      Number(y0) + " " + Number(right - left + 2 * kMargin) + " " +
                      Number(bottom - top + 2 * kMargin) + "\" font-family=\"Noto Sans CJK JP, sans-serif\" font-size=\"12\">\n";
    svg += "<rect x=\"" + Number(x0) + "\" y=\"" + Number(y0) + "\" width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    double strongest = 0.0;
    for (const ConceptEdge& edge : graph.edges) strongest = std::max(strongest, std::fabs(edge.weight));
    for (const ConceptEdge& edge : graph.edges) {
        const double width = strongest > 0 ? 1.0 + 4.0 * std::fabs(edge.weight) / strongest : 1.0;
        svg += "<line x1=\"" + Number(at[edge.a].x) + "\" y1=\"" + Number(at[edge.a].y) + "\" x2=\"" +
               Number(at[edge.b].x) + "\" y2=\"" + Number(at[edge.b].y) + "\" stroke=\"" +
               (edge.weight > 0 ? "#d04040" : "#4040d0") + "\" stroke-width=\"" + Number(width) + "\"/>\n";
    }
    for (size_t n = 0; n < graph.nodes.size(); ++n) {
        const ConceptNode& node = graph.nodes[n];
        const double share = std::isfinite(node.activity) ? std::min(std::fabs(node.activity), 1.0) : 0.0;
        const double radius = (kSmallestNode + (kLargestNode - kSmallestNode) * share) / 2;
        svg += "<circle cx=\"" + Number(at[n].x) + "\" cy=\"" + Number(at[n].y) + "\" r=\"" + Number(radius) +
               "\" fill=\"" + Colour(node.activity) + "\" stroke=\"black\" stroke-width=\"" +
               (node.initialInput != 0.0 ? "3" : "1") + "\"/>\n";
        svg += "<text x=\"" + Number(at[n].x) + "\" y=\"" + Number(at[n].y + 4) + "\" text-anchor=\"middle\">" +
               Escaped(node.label) + "</text>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace bam::python
