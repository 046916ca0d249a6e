#pragma once
// The picture of the concept graph as a QGraphicsScene, the same for the window's tab and for
// the image files: a node per label, filled with the colour of its activity (the grids' colour
// bands, ValueColor), its circle larger for a larger |activity|, the label written on it, and
// a thicker black outline when the label has an initial input; an edge per drawn weight,
// coloured by the weight's band, its width growing with |weight| (the strongest drawn edge is
// the widest). Edges lie under the nodes. The edges are kept as a picture of their own in the
// view, so that a recolouring that leaves them as they were redraws only the nodes.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QGraphicsScene>
#include <QString>

#include "session/concept_graph.h"
#include "window/concept_graph_layout.h"
#include "window/concept_graph_svg.h"

#include <QColor>
#include <QLineF>

class QGraphicsEllipseItem;
class QGraphicsSimpleTextItem;

namespace bam {

class ConceptGraphScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit ConceptGraphScene(QObject* parent = nullptr);

    // What the layout needs: every node's room (its largest circle and its text) and the
    // drawn edges.
    GraphLayoutInput LayoutInputOf(const ConceptGraph& graph) const;

    // Draws `graph` anew, node n at positions[n].
    void Draw(const ConceptGraph& graph, const std::vector<GraphPoint>& positions);
    // Draws `graph` again without moving anything: every node stands where the node of the
    // same label stood in the last Draw (the graph must have the same labels). Fills, sizes,
    // outlines and edges follow the new values.
    void Recolour(const ConceptGraph& graph);

    // Makes the labels readable at `zoom` (view pixels per scene unit): every label drawn at
    // least `pixelHeight` pixels high, and, where labels at that size would cover one another,
    // the less active one hidden (the most active first keep theirs).
    void ShowReadableLabels(double zoom, double pixelHeight);
    // Whether the label of `label` is drawn now, and its box in the scene.
    bool LabelShown(const std::string& label) const;
    QRectF LabelBox(const std::string& label) const;

    // Writes the picture (the scene rectangle, on white) to `path`: SVG for a name ending in
    // .svg, PNG for .png (either case). False when the name has neither ending or the file
    // cannot be written, with the reason in `reason` when one is given (empty when the
    // picture itself could not be drawn). The file is written as every save is
    // (files/atomic_file_writer.h): replaced only by a complete new one, through a link.
    // The SVG is written by ConceptGraphSvg from SvgPicture, each label one text element.
    bool SaveImage(const QString& path, std::string* reason = nullptr);
    // The picture as the SVG writer takes it: the scene rectangle, the edges as the view draws
    // them (thin before wide) and the nodes in the order of the last Draw, with the colours,
    // sizes and outlines shown now.
    SvgGraphPicture SvgPicture() const;

    // The label of the node under `point` (scene coordinates), if any.
    std::optional<std::string> LabelAt(QPointF point) const;
    // The centre of a label's node, if it is drawn.
    std::optional<QPointF> CentreOf(const std::string& label) const;
    // One drawn edge, in the order of the graph's edges.
    struct DrawnEdge {
        QLineF line;
        QColor colour;
        double width;
    };
    const std::vector<DrawnEdge>& Edges() const { return edges_; }
    QGraphicsEllipseItem* NodeItem(const std::string& label) const;

private:
    struct Node {
        QGraphicsEllipseItem* circle;
        QGraphicsSimpleTextItem* text;
        QPointF centre;
        double activity = 0.0;  // its |activity|, which decides whose label stays
    };
    // Every edge in one item, drawn by pen: a line item each would cost far more to draw.
    class EdgeLayer;
    void StyleNode(Node& node, const ConceptNode& value);
    void DrawEdges(const ConceptGraph& graph);

    std::unordered_map<std::string, Node> nodes_;
    std::vector<std::string> order_;  // the labels in the order of the last Draw
    std::vector<DrawnEdge> edges_;
    EdgeLayer* edgeLayer_ = nullptr;
};

// Whether `path` ends in .svg or .png, either case.
bool IsSceneImageName(const QString& path);

}  // namespace bam
