#include "window/concept_graph_layout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <string>

namespace bam {

namespace {

constexpr double kPointsPerInch = 72.0;
// Room between the nodes standing in rows, and between the rows and the connected part.
constexpr double kRowGap = 12.0;

// Room kept between two nodes when overlaps are removed, and the most passes spent on it.
constexpr double kNodeGap = 4.0;
constexpr int kSpreadPasses = 40;

// The engine and its settings. Stress majorization stops once the stress changes by less
// than epsilon: 0.03 keeps 200 nodes well under the time a person notices and still settles
// the layout visibly. Overlaps are left to Spread below: Graphviz's own removal (prism, or
// scaling until the closest pair is apart) costs several times the layout or blows a dense
// layout up to many thousand points. Components are laid out apart and packed side by side;
// edges are straight, so no routing is asked for.
constexpr const char* kEngine = "neato";
constexpr std::pair<const char*, const char*> kGraphAttributes[] = {
    {"mode", "major"}, {"epsilon", "0.03"},   {"start", "1"},       {"overlap", "true"},
    {"pack", "true"},  {"packmode", "array"}, {"splines", "false"},
};

// Graphviz reports to standard error unless told otherwise; a failed layout is handled here.
int DiscardMessage(char*) { return 0; }

// One layout at a time: Graphviz's state is global.
std::mutex& GraphvizMutex() {
    static std::mutex mutex;
    return mutex;
}

// The context lives until the program ends and is never freed: Graphviz keeps pointers into
// the plugin list it read for it, which freeing the context would leave behind unreachable.
GVC_t* Context() {
    static GVC_t* const context = [] {
        agseterrf(DiscardMessage);
        agseterr(AGMAX);
        return gvContext();
    }();
    return context;
}

char* Text(const char* text) { return const_cast<char*>(text); }

std::string Inches(double points) { return std::to_string(points / kPointsPerInch); }

// Places `nodes` on a circle around (cx, cy) wide enough for the largest of them.
void PlaceOnCircle(const GraphLayoutInput& input, const std::vector<int>& nodes, std::vector<GraphPoint>& at) {
    if (nodes.empty()) return;
    double largest = 0.0;
    for (const int n : nodes) largest = std::max({largest, input.sizes[n].first, input.sizes[n].second});
    const double step = largest + kRowGap;
    const double radius = nodes.size() < 2 ? 0.0 : step * static_cast<double>(nodes.size()) / (2.0 * std::numbers::pi);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(nodes.size());
        at[static_cast<size_t>(nodes[i])] = {radius * std::cos(angle), radius * std::sin(angle)};
    }
}

// Graphviz's layout of the connected nodes; false when it fails.
bool LayOutConnected(const GraphLayoutInput& input, const std::vector<int>& nodes, const std::vector<int>& indexOf,
                     std::vector<GraphPoint>& at) {
    const std::lock_guard<std::mutex> lock(GraphvizMutex());
    GVC_t* context = Context();
    if (!context) return false;
    Agraph_t* graph = agopen(Text("concepts"), Agundirected, nullptr);
    if (!graph) return false;
    for (const auto& [name, value] : kGraphAttributes) agattr(graph, AGRAPH, Text(name), Text(value));
    agattr(graph, AGNODE, Text("shape"), Text("box"));
    agattr(graph, AGNODE, Text("fixedsize"), Text("true"));
    agattr(graph, AGNODE, Text("label"), Text(""));
    Agsym_t* width = agattr(graph, AGNODE, Text("width"), Text("0.75"));
    Agsym_t* height = agattr(graph, AGNODE, Text("height"), Text("0.5"));

    std::vector<Agnode_t*> made;
    made.reserve(nodes.size());
    for (const int n : nodes) {
        char name[16];
        std::snprintf(name, sizeof name, "n%d", n);
        Agnode_t* node = agnode(graph, name, 1);
        agxset(node, width, const_cast<char*>(Inches(input.sizes[n].first).c_str()));
        agxset(node, height, const_cast<char*>(Inches(input.sizes[n].second).c_str()));
        made.push_back(node);
    }
    for (const auto& [a, b] : input.edges) {
        if (a == b) continue;
        agedge(graph, made[static_cast<size_t>(indexOf[a])], made[static_cast<size_t>(indexOf[b])], nullptr, 1);
    }
    const bool laidOut = gvLayout(context, graph, kEngine) == 0;
    if (laidOut) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            // Graphviz's y grows upward.
            at[static_cast<size_t>(nodes[i])] = {ND_coord(made[i]).x, -ND_coord(made[i]).y};
        }
        gvFreeLayout(context, graph);
    }
    agclose(graph);
    return laidOut;
}

// Moves the nodes apart until their boxes do not overlap: first the whole layout is scaled
// up, about the middle, until it has room for its nodes (twice their area), which keeps its
// shape; then every pair that still overlaps is pushed apart along the axis where they
// overlap least, each by half, for at most kSpreadPasses passes over all pairs.
void Spread(const GraphLayoutInput& input, const std::vector<int>& nodes, std::vector<GraphPoint>& at) {
    if (nodes.size() < 2) return;
    const auto size = [&input](int n) { return input.sizes[static_cast<size_t>(n)]; };
    double left = at[static_cast<size_t>(nodes[0])].x, right = left;
    double top = at[static_cast<size_t>(nodes[0])].y, bottom = top;
    double needed = 0.0;
    for (const int n : nodes) {
        const GraphPoint p = at[static_cast<size_t>(n)];
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        needed += 2.0 * (size(n).first + kNodeGap) * (size(n).second + kNodeGap);
    }
    const double area = std::max(right - left, 1.0) * std::max(bottom - top, 1.0);
    if (needed > area) {
        const double scale = std::sqrt(needed / area);
        const double cx = (left + right) / 2, cy = (top + bottom) / 2;
        for (const int n : nodes) {
            GraphPoint& p = at[static_cast<size_t>(n)];
            p = {cx + (p.x - cx) * scale, cy + (p.y - cy) * scale};
        }
    }
    for (int pass = 0; pass < kSpreadPasses; ++pass) {
        bool moved = false;
        for (size_t i = 0; i < nodes.size(); ++i) {
            GraphPoint& a = at[static_cast<size_t>(nodes[i])];
            for (size_t j = i + 1; j < nodes.size(); ++j) {
                GraphPoint& b = at[static_cast<size_t>(nodes[j])];
                const double dx = b.x - a.x, dy = b.y - a.y;
                const double ox = (size(nodes[i]).first + size(nodes[j]).first) / 2 + kNodeGap - std::fabs(dx);
                const double oy = (size(nodes[i]).second + size(nodes[j]).second) / 2 + kNodeGap - std::fabs(dy);
                if (ox <= 0.0 || oy <= 0.0) continue;
                moved = true;
                // Two nodes on one spot part sideways, the later one to the right.
                if (ox <= oy) {
                    const double push = (dx < 0.0 ? -ox : ox) / 2;
                    a.x -= push;
                    b.x += push;
                } else {
                    const double push = (dy < 0.0 ? -oy : oy) / 2;
                    a.y -= push;
                    b.y += push;
                }
            }
        }
        if (!moved) break;
    }
}

}  // namespace

std::vector<GraphPoint> LayOutGraph(const GraphLayoutInput& input) {
    const size_t count = input.sizes.size();
    std::vector<GraphPoint> at(count);
    std::vector<char> joined(count, 0);
    for (const auto& [a, b] : input.edges) {
        if (a == b) continue;
        joined[static_cast<size_t>(a)] = 1;
        joined[static_cast<size_t>(b)] = 1;
    }
    std::vector<int> connected;
    std::vector<int> alone;
    std::vector<int> indexOf(count, -1);
    for (size_t n = 0; n < count; ++n) {
        if (joined[n]) {
            indexOf[n] = static_cast<int>(connected.size());
            connected.push_back(static_cast<int>(n));
        } else {
            alone.push_back(static_cast<int>(n));
        }
    }
    if (!connected.empty()) {
        if (LayOutConnected(input, connected, indexOf, at)) {
            Spread(input, connected, at);
        } else {
            PlaceOnCircle(input, connected, at);
        }
    }

    // The connected part's box; the nodes without edges stand in rows below it.
    double left = 0.0, right = 0.0, bottom = -kRowGap;
    if (!connected.empty()) {
        left = right = at[static_cast<size_t>(connected[0])].x;
        bottom = at[static_cast<size_t>(connected[0])].y;
        for (const int n : connected) {
            const GraphPoint p = at[static_cast<size_t>(n)];
            left = std::min(left, p.x - input.sizes[n].first / 2);
            right = std::max(right, p.x + input.sizes[n].first / 2);
            bottom = std::max(bottom, p.y + input.sizes[n].second / 2);
        }
    }
    if (alone.empty()) return at;
    double cellWidth = 0.0, cellHeight = 0.0;
    for (const int n : alone) {
        cellWidth = std::max(cellWidth, input.sizes[n].first + kRowGap);
        cellHeight = std::max(cellHeight, input.sizes[n].second + kRowGap);
    }
    // As wide as the connected part, and at least as wide as a square of the lone nodes.
    const double square = std::ceil(std::sqrt(static_cast<double>(alone.size()))) * cellWidth;
    const auto perRow = static_cast<size_t>(std::max(1.0, std::floor(std::max(right - left, square) / cellWidth)));
    for (size_t i = 0; i < alone.size(); ++i) {
        const double column = static_cast<double>(i % perRow);
        const double row = static_cast<double>(i / perRow);
        at[static_cast<size_t>(alone[i])] = {left + (column + 0.5) * cellWidth,
                                             bottom + kRowGap + (row + 0.5) * cellHeight};
    }
    return at;
}

std::vector<GraphPoint> CircleLayout(const GraphLayoutInput& input) {
    std::vector<GraphPoint> at(input.sizes.size());
    std::vector<int> all(input.sizes.size());
    for (size_t n = 0; n < all.size(); ++n) all[n] = static_cast<int>(n);
    PlaceOnCircle(input, all, at);
    return at;
}

GraphLayoutJob::GraphLayoutJob(GraphLayoutInput input)
    : started_(std::chrono::steady_clock::now()),
      // About 0.1 s for 200 nodes of many edges on the development machine, growing with
      // the square of the node count.
      expectedSeconds_(0.1 * std::pow(static_cast<double>(input.sizes.size()) / 200.0, 2.0) + 0.05),
      result_([input = std::move(input)] { return LayOutGraph(input); }) {}

GraphLayoutJob::~GraphLayoutJob() = default;  // the task waits for the layout to end

bool GraphLayoutJob::WaitFor(std::chrono::milliseconds timeout) { return result_.WaitFor(timeout); }

double GraphLayoutJob::FractionGuess() const {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    return elapsed / (elapsed + expectedSeconds_);
}

std::vector<GraphPoint> GraphLayoutJob::TakeResult() { return result_.Take(); }

}  // namespace bam
