/*
 * Builds the graph's picture from items and turns it into image files. Draw replaces the old items
 * with a circle and a text per node, then lets DrawEdges derive the lines; Recolour runs the same
 * StyleNode and DrawEdges on the items already there, so a Draw has to come first. The scene owns
 * the items, and nodes_ finds them by label until the next Draw. The edge layer reads edges_ by
 * reference and has to be told of a change. Saving reads the styled items back for SVG, or renders
 * the scene for PNG.
 */
#include "window/concept_graph_scene.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGraphicsEllipseItem>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPainter>
#include <QPen>

#include "core/numbers.h"
#include "files/atomic_file_writer.h"
#include "network/qt/qt_text.h"
#include "window/concept_graph_style.h"
#include "window/concept_graph_svg.h"
#include "window/messages.h"
#include "window/qt_color.h"

namespace bam {

namespace {

namespace wm = window_messages;
namespace style = concept_graph_style;

// Set on both the circle and its text, so that LabelAt finds the label whichever of them is hit;
// the edge layer carries none.
constexpr int kLabelKey = 0;  // item data: the node's label

QString ToolTip(const ConceptNode& node) {
    return ToQString(node.label + "\n" + wm::kConceptGraphActivity + FormatSeven(node.activity) +
                     wm::kConceptGraphInitialInput + FormatSeven(node.initialInput));
}

}  // namespace

// Paints from its own batches, not from edges_, so a change to the edges shows only after Update.
// The reference stays good when DrawEdges moves the contents away, since the vector itself remains
// the scene's member.
class ConceptGraphScene::EdgeLayer : public QGraphicsItem {
public:
    explicit EdgeLayer(const std::vector<DrawnEdge>& edges) : edges_(edges) {
        setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        Update();
    }

    // Takes the edges as they are now.
    void Update() {
        // Qt has to hear of a new bounding rectangle before bounds_ changes, or the area drawn
        // before may be left stale.
        prepareGeometryChange();
        QRectF bounds;
        double widest = 0.0;
        for (const DrawnEdge& edge : edges_) {
            bounds |= QRectF(edge.line.p1(), edge.line.p2()).normalized();
            widest = std::max(widest, edge.width);
        }
        bounds_ = bounds.adjusted(-widest, -widest, widest, widest);
        // Thin before wide, so that the strongest edges lie on top; one call per pen.
        std::vector<size_t> order(edges_.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Stable, so that edges of one width keep the order of edges_; SvgPicture sorts the same
        // way and gets the same stacking.
        std::stable_sort(order.begin(), order.end(),
                         [this](size_t x, size_t y) { return edges_[x].width < edges_[y].width; });
        batches_.clear();
        for (const size_t i : order) {
            const DrawnEdge& edge = edges_[i];
            // Only neighbours in the sorted order share a batch: one width coloured red, blue, red
            // makes three batches, which keeps the drawing order.
            if (batches_.empty() || batches_.back().colour != edge.colour || batches_.back().width != edge.width) {
                batches_.push_back({edge.colour, edge.width, {}});
            }
            batches_.back().lines.push_back(edge.line);
        }
        update();
    }

    QRectF boundingRect() const override { return bounds_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        for (const Batch& batch : batches_) {
            QPen pen(batch.colour, batch.width);
            pen.setCapStyle(Qt::FlatCap);
            painter->setPen(pen);
            painter->drawLines(batch.lines.data(), static_cast<int>(batch.lines.size()));
        }
    }

private:
    struct Batch {
        QColor colour;
        double width;
        std::vector<QLineF> lines;
    };
    const std::vector<DrawnEdge>& edges_;
    std::vector<Batch> batches_;
    QRectF bounds_;
};

ConceptGraphScene::ConceptGraphScene(QObject* parent) : QGraphicsScene(parent) {
    setBackgroundBrush(Qt::white);
    // A few hundred items, rebuilt often: a plain list is quicker than keeping an index.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

// Uses the scene's font, and the largest circle whatever the activity, so a Recolour never needs
// more room for a circle than the layout gave. A text 60 wide and 14 high takes max(44, 60 + 6) by
// max(44, 14), that is 66 by 44.
GraphLayoutInput ConceptGraphScene::LayoutInputOf(const ConceptGraph& graph) const {
    GraphLayoutInput input;
    const QFontMetricsF metrics(font());
    input.sizes.reserve(graph.nodes.size());
    for (const ConceptNode& node : graph.nodes) {
        input.sizes.push_back(style::NodeRoom(metrics.horizontalAdvance(ToQString(node.label)), metrics.height()));
    }
    input.edges.reserve(graph.edges.size());
    for (const ConceptEdge& edge : graph.edges) input.edges.emplace_back(edge.a, edge.b);
    return input;
}

// Needs a position for each node, as positions[n] is not checked, and labels that differ, as
// nodes_ keeps one node per label.
void ConceptGraphScene::Draw(const ConceptGraph& graph, const std::vector<GraphPoint>& positions) {
    // Deletes the items, the old edge layer included, so the pointers kept in nodes_ and
    // edgeLayer_ are replaced before anything uses them.
    clear();
    nodes_.clear();
    order_.clear();
    edges_.clear();
    // Starts out empty: the lines need the centres in nodes_, so DrawEdges fills it after the
    // loop.
    edgeLayer_ = new EdgeLayer(edges_);
    edgeLayer_->setZValue(0);
    addItem(edgeLayer_);
    const GraphLayoutInput room = LayoutInputOf(graph);
    QRectF bounds;
    for (size_t n = 0; n < graph.nodes.size(); ++n) {
        const QPointF centre(positions[n].x, positions[n].y);
        const QSizeF size(room.sizes[n].first, room.sizes[n].second);
        bounds |= QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);

        const QString label = ToQString(graph.nodes[n].label);
        auto* circle = new QGraphicsEllipseItem;
        circle->setZValue(1);
        circle->setData(kLabelKey, label);
        // As a child of the circle the text enters the scene with it and lies above it. The circle
        // item itself stays at the origin, its place being in its rectangle, so the text's
        // position is in scene coordinates.
        auto* text = new QGraphicsSimpleTextItem(label, circle);
        text->setData(kLabelKey, label);
        // The text never changes: drawn once, then copied.
        text->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        const QRectF textBox = text->boundingRect();
        text->setPos(centre - QPointF(textBox.width() / 2, textBox.height() / 2));
        addItem(circle);
        order_.push_back(graph.nodes[n].label);
        Node& node = nodes_[graph.nodes[n].label];
        node = {circle, text, centre};
        StyleNode(node, graph.nodes[n]);
    }
    DrawEdges(graph);
    // Taken from the rooms, not the circles, so the rectangle still fits after a Recolour. Without
    // nodes it is the margins alone, 32 by 32 around the origin.
    setSceneRect(bounds.adjusted(-style::kMargin, -style::kMargin, style::kMargin, style::kMargin));
}

// Labels unknown to the last Draw are passed over. Which texts are visible stays as it was until
// ShowReadableLabels runs again with the new activities.
void ConceptGraphScene::Recolour(const ConceptGraph& graph) {
    for (const ConceptNode& value : graph.nodes) {
        const auto found = nodes_.find(value.label);
        if (found != nodes_.end()) StyleNode(found->second, value);
    }
    DrawEdges(graph);
}

void ConceptGraphScene::StyleNode(Node& node, const ConceptNode& value) {
    const double d = style::NodeDiameter(value.activity);
    node.circle->setRect(QRectF(node.centre - QPointF(d / 2, d / 2), QSizeF(d, d)));
    node.circle->setBrush(ToQColor(style::NodeFill(value.activity)));
    const style::Outline outline = style::NodeOutline(value.initialInput != 0.0);
    node.circle->setPen(QPen(ToQColor(outline.colour), outline.width));
    node.circle->setToolTip(ToolTip(value));
    // A NaN would break the ordering that ShowReadableLabels sorts by, so values that are not
    // finite count as 0 there.
    node.activity = std::isfinite(value.activity) ? std::fabs(value.activity) : 0.0;
}

// Greedy: a label is kept if its box, at its new size, meets none kept before it, so a hidden
// label blocks no other.
void ConceptGraphScene::ShowReadableLabels(double zoom, double pixelHeight) {
    std::vector<std::pair<const std::string*, Node*>> order;
    order.reserve(nodes_.size());
    for (auto& [label, node] : nodes_) order.emplace_back(&label, &node);
    // The most active first; equal ones by name, so that the same picture keeps the same labels.
    std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) {
        if (x.second->activity != y.second->activity) return x.second->activity > y.second->activity;
        return *x.first < *y.first;
    });
    std::vector<QRectF> kept;
    for (const auto& [label, node] : order) {
        QGraphicsSimpleTextItem* text = node->text;
        // The item's own box leaves out its scale, so repeated calls do not build on one another.
        // With height 14, zoom 0.5 and pixelHeight 10 the text would be 7 pixels high and is
        // scaled by 10 / 7.
        const double natural = text->boundingRect().height();
        const double drawn = natural * zoom;
        text->setTransformOriginPoint(text->boundingRect().center());
        text->setScale(drawn > 0.0 && drawn < pixelHeight ? pixelHeight / drawn : 1.0);
        const QRectF box = text->sceneBoundingRect();
        const bool free = std::none_of(kept.begin(), kept.end(), [&](const QRectF& k) { return k.intersects(box); });
        text->setVisible(free);
        if (free) kept.push_back(box);
    }
}

bool ConceptGraphScene::LabelShown(const std::string& label) const {
    const auto found = nodes_.find(label);
    return found != nodes_.end() && found->second.text->isVisible();
}

QRectF ConceptGraphScene::LabelBox(const std::string& label) const {
    const auto found = nodes_.find(label);
    return found == nodes_.end() ? QRectF() : found->second.text->sceneBoundingRect();
}

// The indices of an edge must lie within graph.nodes. Its ends are then looked up by label, so the
// centres are those of the last Draw.
void ConceptGraphScene::DrawEdges(const ConceptGraph& graph) {
    std::vector<DrawnEdge> before = std::move(edges_);
    edges_.clear();
    double strongest = 0.0;
    for (const ConceptEdge& edge : graph.edges) strongest = std::max(strongest, std::fabs(edge.weight));
    edges_.reserve(graph.edges.size());
    for (const ConceptEdge& edge : graph.edges) {
        const auto a = nodes_.find(graph.nodes[static_cast<size_t>(edge.a)].label);
        const auto b = nodes_.find(graph.nodes[static_cast<size_t>(edge.b)].label);
        if (a == nodes_.end() || b == nodes_.end()) continue;
        edges_.push_back({QLineF(a->second.centre, b->second.centre), ToQColor(style::EdgeColour(edge.weight)),
                          style::EdgeWidth(edge.weight, strongest)});
    }
    // Unchanged edges keep their drawing.
    const auto same = [](const DrawnEdge& x, const DrawnEdge& y) {
        return x.line == y.line && x.colour == y.colour && x.width == y.width;
    };
    // The form with four iterators compares the lengths too, so added or dropped edges count as a
    // change. As widths go in quarter steps, a small change of weight can leave the edges equal
    // and the cached picture in use.
    if (edgeLayer_ && !std::equal(edges_.begin(), edges_.end(), before.begin(), before.end(), same))
        edgeLayer_->Update();
}

std::optional<std::string> ConceptGraphScene::LabelAt(QPointF point) const {
    // Topmost first, so of two overlapping nodes the upper one answers. The edge layer is hit
    // anywhere in its bounding rectangle and is passed over for want of a label.
    for (const QGraphicsItem* item : items(point)) {
        const QVariant label = item->data(kLabelKey);
        if (label.isValid()) return ToUtf8(label.toString());
    }
    return std::nullopt;
}

std::optional<QPointF> ConceptGraphScene::CentreOf(const std::string& label) const {
    const auto found = nodes_.find(label);
    if (found == nodes_.end()) return std::nullopt;
    return found->second.centre;
}

QGraphicsEllipseItem* ConceptGraphScene::NodeItem(const std::string& label) const {
    const auto found = nodes_.find(label);
    return found == nodes_.end() ? nullptr : found->second.circle;
}

bool IsSceneImageName(const QString& path) {
    return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
}

namespace {

// Red goes in the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0x563412.
uint32_t ToBbggrr(const QColor& colour) {
    return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
           static_cast<uint32_t>(colour.blue()) << 16;
}

}  // namespace

// Reads the shown values back from the items, so it matches the last StyleNode. Labels that
// ShowReadableLabels hid or enlarged are written all the same, at the font's size.
SvgGraphPicture ConceptGraphScene::SvgPicture() const {
    SvgGraphPicture picture;
    const QRectF source = sceneRect();
    picture.left = source.left();
    picture.top = source.top();
    picture.width = source.width();
    picture.height = source.height();
    picture.title = wm::kConceptGraphTitle;
    picture.fontFamily = ToUtf8(font().family());
    // The size the texts have in the scene: their font's pixels on the screen.
    picture.fontSize = QFontInfo(font()).pixelSize();
    // Thin before wide, as the view draws them, so that the strongest edges lie on top.
    std::vector<const DrawnEdge*> order;
    for (const DrawnEdge& edge : edges_) order.push_back(&edge);
    std::stable_sort(order.begin(), order.end(),
                     [](const DrawnEdge* x, const DrawnEdge* y) { return x->width < y->width; });
    for (const DrawnEdge* edge : order) {
        picture.edges.push_back(
            {edge->line.x1(), edge->line.y1(), edge->line.x2(), edge->line.y2(), ToBbggrr(edge->colour), edge->width});
    }
    for (const std::string& label : order_) {
        const Node& node = nodes_.at(label);
        const QRectF circle = node.circle->rect();
        const QPen pen = node.circle->pen();
        picture.nodes.push_back({label, node.centre.x(), node.centre.y(), circle.width(),
                                 ToBbggrr(node.circle->brush().color()), ToBbggrr(pen.color()), pen.widthF()});
    }
    return picture;
}

// The image is made in memory first, so a failed drawing never touches the file. `reason` is
// written only when the file fails; the earlier returns leave it alone.
bool ConceptGraphScene::SaveImage(const QString& path, std::string* reason) {
    if (!IsSceneImageName(path)) return false;
    QBuffer buffer;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        // Written by the program's own SVG writer: Qt's would split a label into pieces.
        buffer.setData(QByteArray::fromStdString(ConceptGraphSvg(SvgPicture())));
    } else {
        // Drawn afresh, not from the pictures the view keeps of the edges and the texts.
        struct NoCache {
            std::vector<std::pair<QGraphicsItem*, QGraphicsItem::CacheMode>> modes;
            explicit NoCache(const QList<QGraphicsItem*>& items) {
                for (QGraphicsItem* item : items) {
                    if (item->cacheMode() == QGraphicsItem::NoCache) continue;
                    modes.emplace_back(item, item->cacheMode());
                    item->setCacheMode(QGraphicsItem::NoCache);
                }
            }
            // Runs on the early return as well, so the view gets its caches back.
            ~NoCache() {
                for (const auto& [item, mode] : modes) item->setCacheMode(mode);
            }
        } noCache(items());
        const QRectF source = sceneRect();
        const QSize size(static_cast<int>(std::ceil(source.width())), static_cast<int>(std::ceil(source.height())));
        const QRectF target(QPointF(0, 0), QSizeF(size));
        QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        render(&painter, target, source);
        painter.end();
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return false;
    }
    files::AtomicFileWriter writer;
    if (writer.Open(ToLocalPath(path))) {
        writer.Append(std::string_view(buffer.data().constData(), static_cast<size_t>(buffer.data().size())));
        if (writer.Commit()) return true;
    }
    if (reason != nullptr) *reason = writer.Error();
    return false;
}

}  // namespace bam
