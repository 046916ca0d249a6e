#pragma once
// The concept graph: which labels and which weights the picture of the activated network
// shows. Plain C++; the window and the command line draw what this selects.
//
// Nodes. One node per label name: same-named labels of different memories (and the row and
// the column of one memory that carry the same name) are one concept, as linking treats them.
// A node's activity and initial input are those of its first place: the first loaded memory
// (slots ascending) that holds the name, its rows before its columns, the lowest index first.
// That is the place whose value the network reply gives for a label. With linking on, every
// inference command leaves the mean on every place, so the first place then shows the mean.
//
// Which nodes. The labels are ranked by |activity|, largest first; labels of equal |activity|
// keep the order of their first places, except that labels with activity 0 (or an activity
// that is not a number) are ranked among themselves by their number of edges, most first,
// then by first place. The first `nodeCount` of that ranking are shown: the most active
// labels, filled up, when fewer are active, with the labels that have the most edges; with
// nothing active, simply the labels with the most edges. A label's edges are the non-zero
// weights that join one of its places to a label of another name.
//
// Neighbours. With `addNeighbours`, each label so chosen (in ranking order) adds its
// `neighboursPerNode` strongest neighbours: the labels of other names joined to it by the
// largest |weight| (the largest over all weights joining the two names; ties by first place).
// A neighbour already shown adds nothing. Neighbours are not followed further, and they are
// added only while fewer than kConceptGraphMaxNodes nodes are shown.
//
// Edges. A candidate edge joins two shown labels of different names when some memory has a
// non-zero weight between a row of one and a column of the other. Two names joined by several
// weights (in several memories, or both ways in a square memory) get one edge carrying the
// weight of largest |weight| (the first met, slots ascending then rows then columns, on a
// tie). Of the candidates the strongest `edgePercent` % are drawn: the threshold is the
// |weight| of the k-th strongest candidate, k = edgePercent % of their number rounded up, and
// every candidate whose |weight| reaches the threshold is an edge (so ties at the threshold
// are all drawn). A weight of 0 is never an edge.
#include <cstdint>
#include <string>
#include <vector>

#include "memoryset/main_module.h"

namespace bam {

inline constexpr int kConceptGraphDefaultNodes = 40;
inline constexpr int kConceptGraphMaxNodes = 500;
inline constexpr int kConceptGraphDefaultEdgePercent = 10;
inline constexpr int kConceptGraphDefaultNeighbours = 3;

struct ConceptGraphSettings {
    int nodeCount = kConceptGraphDefaultNodes;  // taken as 1 to kConceptGraphMaxNodes
    bool addNeighbours = false;
    int neighboursPerNode = kConceptGraphDefaultNeighbours;  // 0 or more
    int edgePercent = kConceptGraphDefaultEdgePercent;       // taken as 1 to 100
};

struct ConceptNode {
    std::string label;
    double activity = 0.0;      // of the first place
    double initialInput = 0.0;  // of the first place
    int64_t edgeCount = 0;      // non-zero weights to other names; counted only when needed, else -1
    bool neighbour = false;     // shown as a neighbour of a chosen label
};

struct ConceptEdge {
    int a = 0;  // node index of the row label of the weight
    int b = 0;  // node index of the column label
    double weight = 0.0;
};

struct ConceptGraph {
    std::vector<ConceptNode> nodes;  // chosen labels in ranking order, then the neighbours
    std::vector<ConceptEdge> edges;  // strongest first; equal |weight| in the order first met
    size_t candidateCount = 0;       // candidate edges among the shown labels
    double threshold = 0.0;          // the |weight| an edge needs; 0 when there are no candidates
    size_t activeCount = 0;          // names of the whole memory set whose activity is not 0
};

// Picks the nodes and edges of the picture from every loaded memory.
ConceptGraph SelectConceptGraph(const MainModule& module, const ConceptGraphSettings& settings);

// The names of the shown labels, sorted: two graphs with the same names share one layout.
std::vector<std::string> ConceptNodeNames(const ConceptGraph& graph);

}  // namespace bam
