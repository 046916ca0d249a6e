#pragma once
// Where the nodes of the concept graph stand: a force layout by Graphviz (the neato engine,
// through its C library), run on a helper of the worker pool so that the window can show
// progress.
// Plain C++; only the Graphviz libraries below it.
//
// Labels without a drawn edge are not given to Graphviz: they stand in rows below the
// connected part, in the order given, which keeps them out of the way and the layout short.
// Where Graphviz leaves boxes overlapping, the layout is scaled up to make room and the
// pairs still overlapping are pushed apart.
#include <chrono>
#include <utility>
#include <vector>

#include "core/worker_pool.h"

namespace bam {

struct GraphLayoutInput {
    std::vector<std::pair<double, double>> sizes;  // width and height of every node, in points
    std::vector<std::pair<int, int>> edges;        // node indices; pairs of one node are ignored
};

// The centre of a node, in points, y growing downward.
struct GraphPoint {
    double x = 0.0;
    double y = 0.0;
};

// One position per node. Blocking; one layout runs at a time in the whole program (Graphviz
// keeps global state), so it may be called from any thread. The same input gives the same
// positions. Should Graphviz fail, the connected nodes stand on a circle instead.
std::vector<GraphPoint> LayOutGraph(const GraphLayoutInput& input);

// A quick stand-in while a layout is not ready: every node on one circle, in order.
std::vector<GraphPoint> CircleLayout(const GraphLayoutInput& input);

// LayOutGraph on a helper of the worker pool (on the calling thread, at once, when the thread
// limit is 1). The destructor waits for the layout to end.
class GraphLayoutJob {
public:
    explicit GraphLayoutJob(GraphLayoutInput input);
    GraphLayoutJob(const GraphLayoutJob&) = delete;
    GraphLayoutJob& operator=(const GraphLayoutJob&) = delete;
    ~GraphLayoutJob();

    // True once the layout has ended, waiting at most `timeout` for it.
    bool WaitFor(std::chrono::milliseconds timeout);
    // A guess at the share done, from the time taken so far (0 to just under 1).
    double FractionGuess() const;
    // The positions; only after WaitFor answered true, and only once.
    std::vector<GraphPoint> TakeResult();

private:
    std::chrono::steady_clock::time_point started_;
    double expectedSeconds_;
    PoolTask<std::vector<GraphPoint>> result_;
};

}  // namespace bam
