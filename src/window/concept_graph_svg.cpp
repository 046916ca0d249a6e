/*
 * Writes a finished picture as SVG text by appending to one string, keeping no state between
 * calls. Numbers, colours and texts each go through their own helper; background, edges and nodes
 * follow in that order, since SVG paints later elements over earlier ones.
 */
#include "window/concept_graph_svg.h"

#include <cstdio>

namespace bam {

namespace {

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The lowest byte is red, so 0x563412 becomes #123456; with the closing zero that fills the eight
// characters exactly.
std::string Colour(uint32_t bbggrr) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(bbggrr & 0xFF),
                  static_cast<unsigned>((bbggrr >> 8) & 0xFF), static_cast<unsigned>((bbggrr >> 16) & 0xFF));
    return text;
}

}  // namespace

std::string XmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Going byte by byte is enough for UTF-8: the bytes of a longer character are all 0x80 or
    // above and match no case.
    for (const char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += ch;
        }
    }
    return out;
}

// The size and the viewBox share one width and height, so a picture unit is one SVG unit; left and
// top may be negative and shift the view, not the coordinates.
std::string ConceptGraphSvg(const SvgGraphPicture& picture) {
    const std::string box =
        Number(picture.left) + " " + Number(picture.top) + " " + Number(picture.width) + " " + Number(picture.height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Number(picture.width) +
           "\" height=\"" + Number(picture.height) + "\" viewBox=\"" + box + "\" font-family=\"" +
           XmlEscaped(picture.fontFamily) + "\" font-size=\"" + Number(picture.fontSize) + "\">\n";
    if (!picture.title.empty()) svg += "<title>" + XmlEscaped(picture.title) + "</title>\n";
    svg += "<rect x=\"" + Number(picture.left) + "\" y=\"" + Number(picture.top) + "\" width=\"" +
           Number(picture.width) + "\" height=\"" + Number(picture.height) + "\" fill=\"#ffffff\"/>\n";
    svg += "<g stroke-linecap=\"butt\">\n";
    for (const SvgGraphEdge& edge : picture.edges) {
        svg += "<line x1=\"" + Number(edge.x1) + "\" y1=\"" + Number(edge.y1) + "\" x2=\"" + Number(edge.x2) +
               "\" y2=\"" + Number(edge.y2) + "\" stroke=\"" + Colour(edge.colour) + "\" stroke-width=\"" +
               Number(edge.width) + "\"/>\n";
    }
    // Set once for the group, these centre each text on its x and y, which are the circle's
    // centre.
    svg += "</g>\n<g text-anchor=\"middle\" dominant-baseline=\"central\">\n";
    for (const SvgGraphNode& node : picture.nodes) {
        svg += "<circle cx=\"" + Number(node.x) + "\" cy=\"" + Number(node.y) + "\" r=\"" + Number(node.diameter / 2) +
               "\" fill=\"" + Colour(node.fill) + "\" stroke=\"" + Colour(node.outline) + "\" stroke-width=\"" +
               Number(node.outlineWidth) + "\"/>\n";
        svg +=
            "<text x=\"" + Number(node.x) + "\" y=\"" + Number(node.y) + "\">" + XmlEscaped(node.label) + "</text>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace bam
