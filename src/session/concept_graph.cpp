/*
 * Turns the labels and weights of the loaded memories into a graph of bounded size. ConceptTable
 * gives each distinct label one id, so a name found in several memories, or on both sides of one,
 * becomes a single node. SelectConceptGraph then works in a fixed order: ChooseConcepts ranks the
 * ids, AddNeighbours may append to the same list, nodeOf turns ids into node positions, and
 * CandidateEdges needs that map to gather one edge per pair, from which the strongest share is
 * kept. Two numberings must not be mixed: ids index the per-name vectors, node positions index
 * graph.nodes and are what the edges hold.
 */
#include "session/concept_graph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <functional>

#include "core/name_table.h"
#include "core/side.h"

namespace bam {

namespace {

// Every label name of the loaded memories, numbered in the order of its first place, with
// the name of every row and column of every loaded memory.
class ConceptTable {
public:
    // Works in two passes: the first adds up the rows and columns to size the name table, an upper
    // bound since repeated names share an id; the second hands out ids by ascending slot, rows
    // before columns. With rows A, B and columns B, C in the first loaded slot, the rows get 0, 1
    // and the columns 1, 2.
    explicit ConceptTable(const MainModule& module) : module_(module) {
        size_t labels = 0;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const AssociativeMemoryClass& memory = module.Memory(slot);
            if (memory.IsMatrixLoaded()) labels += memory.RowCount() + memory.ColumnCount();
        }
        table_.Clear(labels);
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const AssociativeMemoryClass& memory = module.Memory(slot);
            if (!memory.IsMatrixLoaded()) continue;
            slots_.push_back(slot);
            std::vector<int>& rows = rowConcept_[slot];
            std::vector<int>& cols = colConcept_[slot];
            rows.resize(memory.RowCount());
            cols.resize(memory.ColumnCount());
            for (size_t r = 0; r < rows.size(); ++r) {
                const auto i = static_cast<int16_t>(r);
                rows[r] =
                    IdOf(memory.GetMatrixLabelRow(i), memory.GetMatrixOutputRow(i), memory.GetMatrixInitialInputRow(i));
            }
            for (size_t c = 0; c < cols.size(); ++c) {
                const auto i = static_cast<int16_t>(c);
                cols[c] =
                    IdOf(memory.GetMatrixLabelCol(i), memory.GetMatrixOutputCol(i), memory.GetMatrixInitialInputCol(i));
            }
        }
    }

    struct Concept {
        // A view into the memory's own label text, so the table is usable only while the memories
        // keep their labels.
        std::string_view name;
        double activity;      // of the first place
        double initialInput;  // of the first place
    };

    size_t size() const { return concepts_.size(); }
    const Concept& operator[](size_t id) const { return concepts_[id]; }
    // The loaded slots, ascending.
    const std::vector<int>& slots() const { return slots_; }
    // Entry r is the id of row r; the list is empty for a slot that is not loaded.
    const std::vector<int>& RowConcepts(int slot) const { return rowConcept_[static_cast<size_t>(slot)]; }
    const std::vector<int>& ColConcepts(int slot) const { return colConcept_[static_cast<size_t>(slot)]; }
    const AssociativeMemoryClass& Memory(int slot) const { return module_.Memory(slot); }

private:
    // Finds the name's id or gives it the next one. The two values are stored only for a new name,
    // so a later place with a larger activity changes nothing. The id must equal the position in
    // concepts_, because nameOf reads the name back from there when the table compares candidates.
    int IdOf(const std::string& name, double activity, double initialInput) {
        const uint32_t hash = NameTable::Hash(name);
        const auto nameOf = [this](uint32_t id) { return concepts_[id].name; };
        const uint32_t found = table_.Find(name, hash, nameOf);
        if (found != NameTable::kNone) return static_cast<int>(found);
        const auto id = static_cast<uint32_t>(concepts_.size());
        concepts_.push_back({name, activity, initialInput});
        table_.Insert(hash, id);
        return static_cast<int>(id);
    }

    const MainModule& module_;
    NameTable table_;
    std::vector<Concept> concepts_;
    std::vector<int> slots_;
    std::array<std::vector<int>, kSlotCount> rowConcept_;
    std::array<std::vector<int>, kSlotCount> colConcept_;
};

// The size of an activity for the ranking. A value that is not a number ranks as 0.
double Magnitude(double activity) { return std::isnan(activity) ? 0.0 : std::fabs(activity); }

// A weight that can make an edge: not 0 and a number.
bool Joins(double weight) { return weight != 0.0 && !std::isnan(weight); }

// Calls visit(row concept, column concept, weight) for every weight of every loaded memory
// that joins two different names.
template <class Visit>
void ForEachJoiningWeight(const ConceptTable& concepts, Visit&& visit) {
    for (const int slot : concepts.slots()) {
        const AssociativeMemoryClass& memory = concepts.Memory(slot);
        const std::vector<int>& rows = concepts.RowConcepts(slot);
        const std::vector<int>& cols = concepts.ColConcepts(slot);
        std::vector<double> buffer(cols.size());  // a row of a compressed memory
        for (size_t r = 0; r < rows.size(); ++r) {
            // The result may point into buffer, so a row is used up before the next one is read.
            const double* weights = memory.ReadWeightRow(static_cast<int>(r), buffer.data());
            for (size_t c = 0; c < cols.size(); ++c) {
                // Comparing ids rather than indices drops a label's weight to itself wherever it
                // sits, on the diagonal or off it.
                if (Joins(weights[c]) && rows[r] != cols[c]) visit(rows[r], cols[c], weights[c]);
            }
        }
    }
}

// Counts joining weights, not distinct neighbours: if A and B are joined once in each of two
// memories, both get 2. This reads through the weights of all loaded memories, so it is run only
// when the ranking needs it.
std::vector<int64_t> EdgeCounts(const ConceptTable& concepts) {
    std::vector<int64_t> counts(concepts.size(), 0);
    ForEachJoiningWeight(concepts, [&counts](int a, int b, double) {
        ++counts[static_cast<size_t>(a)];
        ++counts[static_cast<size_t>(b)];
    });
    return counts;
}

// The chosen labels: the ranking's first `count`.
std::vector<int> ChooseConcepts(const ConceptTable& concepts, size_t count, std::vector<int64_t>& edgeCounts) {
    // An activity that is not a number has magnitude 0 and so lands among the inactive labels.
    std::vector<int> active;
    std::vector<int> inactive;
    for (size_t id = 0; id < concepts.size(); ++id) {
        (Magnitude(concepts[id].activity) > 0.0 ? active : inactive).push_back(static_cast<int>(id));
    }
    const auto byActivity = [&concepts](int x, int y) {
        const double mx = Magnitude(concepts[static_cast<size_t>(x)].activity);
        const double my = Magnitude(concepts[static_cast<size_t>(y)].activity);
        // Equal magnitudes fall back to the lower id, which makes the order total and the choice
        // repeatable.
        return mx != my ? mx > my : x < y;
    };
    // With enough active labels the weights are never scanned, and edgeCounts stays empty; the
    // caller takes that as "not counted". A count of 0, when no label exists, also ends here with
    // an empty list.
    if (active.size() >= count) {
        std::partial_sort(active.begin(), active.begin() + static_cast<std::ptrdiff_t>(count), active.end(),
                          byActivity);
        active.resize(count);
        return active;
    }
    std::sort(active.begin(), active.end(), byActivity);
    edgeCounts = EdgeCounts(concepts);
    const auto byEdges = [&edgeCounts](int x, int y) {
        const int64_t ex = edgeCounts[static_cast<size_t>(x)];
        const int64_t ey = edgeCounts[static_cast<size_t>(y)];
        return ex != ey ? ex > ey : x < y;
    };
    // The subtraction cannot wrap, since active holds fewer than count here. With count 5, 2
    // active and 10 inactive labels, fill is 3, and those three follow the active ones whatever
    // their edge counts.
    const size_t fill = std::min(count - active.size(), inactive.size());
    std::partial_sort(inactive.begin(), inactive.begin() + static_cast<std::ptrdiff_t>(fill), inactive.end(), byEdges);
    active.insert(active.end(), inactive.begin(), inactive.begin() + static_cast<std::ptrdiff_t>(fill));
    return active;
}

// The strongest neighbours of each chosen label, appended to `shown`.
void AddNeighbours(const ConceptTable& concepts, size_t perNode, std::vector<int>& shown, std::vector<char>& isShown) {
    // The places of every name, each with its side.
    struct Place {
        int slot;
        Side side;
        int index;
    };
    // The inverse of the row and column lists: from an id to all its places, as one name may sit
    // in several memories and on both sides.
    std::vector<std::vector<Place>> places(concepts.size());
    for (const int slot : concepts.slots()) {
        const std::vector<int>& rows = concepts.RowConcepts(slot);
        const std::vector<int>& cols = concepts.ColConcepts(slot);
        for (size_t r = 0; r < rows.size(); ++r)
            places[static_cast<size_t>(rows[r])].push_back({slot, Side::Row, static_cast<int>(r)});
        for (size_t c = 0; c < cols.size(); ++c)
            places[static_cast<size_t>(cols[c])].push_back({slot, Side::Column, static_cast<int>(c)});
    }

    // All zeros whenever a new label's turn begins; the loop's end restores this.
    std::vector<double> strongest(concepts.size(), 0.0);  // largest |weight| to each other name
    std::vector<int> touched;
    const auto meet = [&](int other, int self, double weight) {
        // Letting no zero or NaN through is what allows 0.0 to mean "not met yet" below: after the
        // first meeting the entry is above 0, so a name enters touched once, however many weights
        // join it.
        if (other == self || !Joins(weight)) return;
        double& best = strongest[static_cast<size_t>(other)];
        if (best == 0.0) touched.push_back(other);
        best = std::max(best, std::fabs(weight));
    };
    // Fixed before the list grows, so that appended neighbours do not bring in neighbours of their
    // own.
    const size_t chosen = shown.size();
    for (size_t n = 0; n < chosen && shown.size() < static_cast<size_t>(kConceptGraphMaxNodes); ++n) {
        const int self = shown[n];
        for (const Place& place : places[static_cast<size_t>(self)]) {
            const AssociativeMemoryClass& memory = concepts.Memory(place.slot);
            // A row place meets the column names along its row, read in one call; a column place
            // meets the row names and has to fetch its weights cell by cell.
            if (place.side == Side::Row) {
                const std::vector<int>& cols = concepts.ColConcepts(place.slot);
                std::vector<double> buffer(cols.size());
                const double* weights = memory.ReadWeightRow(place.index, buffer.data());
                for (size_t c = 0; c < cols.size(); ++c) meet(cols[c], self, weights[c]);
            } else {
                const std::vector<int>& rows = concepts.RowConcepts(place.slot);
                for (size_t r = 0; r < rows.size(); ++r) {
                    meet(rows[r], self, memory.GetMatrixAssociativeMemory(static_cast<int16_t>(r), place.index));
                }
            }
        }
        // The limit applies before names already shown are skipped, so these use up part of it.
        // With perNode 2 and strongest neighbours P, Q, R, where P is already shown, only Q is
        // added.
        const size_t take = std::min(perNode, touched.size());
        std::partial_sort(touched.begin(), touched.begin() + static_cast<std::ptrdiff_t>(take), touched.end(),
                          [&strongest](int x, int y) {
                              const double sx = strongest[static_cast<size_t>(x)];
                              const double sy = strongest[static_cast<size_t>(y)];
                              return sx != sy ? sx > sy : x < y;
                          });
        for (size_t i = 0; i < take && shown.size() < static_cast<size_t>(kConceptGraphMaxNodes); ++i) {
            const int other = touched[i];
            if (isShown[static_cast<size_t>(other)]) continue;
            isShown[static_cast<size_t>(other)] = 1;
            shown.push_back(other);
        }
        // Clears just the entries that were met, which avoids wiping the whole vector for each
        // chosen label.
        for (const int other : touched) strongest[static_cast<size_t>(other)] = 0.0;
        touched.clear();
    }
}

// The candidate edges among the shown labels, one per pair of names, in the order first met.
std::vector<ConceptEdge> CandidateEdges(const ConceptTable& concepts, const std::vector<int>& nodeOf, size_t nodes) {
    std::vector<ConceptEdge> candidates;
    // The candidate of each pair of nodes (the lower node first), -1 while none: at most
    // kConceptGraphMaxNodes squared entries.
    std::vector<int32_t> pairIndex(nodes * nodes, -1);
    std::vector<std::pair<int, int>> shownRows;  // index, node
    std::vector<std::pair<int, int>> shownCols;
    for (const int slot : concepts.slots()) {
        const AssociativeMemoryClass& memory = concepts.Memory(slot);
        shownRows.clear();
        shownCols.clear();
        const std::vector<int>& rows = concepts.RowConcepts(slot);
        const std::vector<int>& cols = concepts.ColConcepts(slot);
        // Narrowing to the shown rows and columns first means that only rows with a shown label
        // have their weights read.
        for (size_t r = 0; r < rows.size(); ++r) {
            const int node = nodeOf[static_cast<size_t>(rows[r])];
            if (node >= 0) shownRows.emplace_back(static_cast<int>(r), node);
        }
        for (size_t c = 0; c < cols.size(); ++c) {
            const int node = nodeOf[static_cast<size_t>(cols[c])];
            if (node >= 0) shownCols.emplace_back(static_cast<int>(c), node);
        }
        std::vector<double> buffer(cols.size());
        for (const auto& [r, a] : shownRows) {
            const double* weights = memory.ReadWeightRow(r, buffer.data());
            for (const auto& [c, b] : shownCols) {
                const double w = weights[c];
                if (a == b || !Joins(w)) continue;
                // Ordering the two nodes makes both directions share one entry: with 4 nodes, a =
                // 3, b = 1 and a = 1, b = 3 both give 1 * 4 + 3 = 7.
                int32_t& index =
                    pairIndex[static_cast<size_t>(std::min(a, b)) * nodes + static_cast<size_t>(std::max(a, b))];
                if (index < 0) {
                    index = static_cast<int32_t>(candidates.size());
                    candidates.push_back({a, b, w});
                } else if (std::fabs(w) > std::fabs(candidates[static_cast<size_t>(index)].weight)) {
                    // The stronger weight takes over the candidate's position but brings its own
                    // row and column nodes, so the ends may swap. An equal size leaves the earlier
                    // one.
                    candidates[static_cast<size_t>(index)] = {a, b, w};
                }
            }
        }
    }
    return candidates;
}

}  // namespace

ConceptGraph SelectConceptGraph(const MainModule& module, const ConceptGraphSettings& settings) {
    const ConceptTable concepts(module);
    ConceptGraph graph;
    // Counts over all names, not just those that end up shown.
    for (size_t id = 0; id < concepts.size(); ++id) {
        if (Magnitude(concepts[id].activity) > 0.0) ++graph.activeCount;
    }

    const size_t count = static_cast<size_t>(std::clamp(settings.nodeCount, 1, kConceptGraphMaxNodes));
    std::vector<int64_t> edgeCounts;  // filled only when inactive labels are ranked
    std::vector<int> shown = ChooseConcepts(concepts, std::min(count, concepts.size()), edgeCounts);
    std::vector<char> isShown(concepts.size(), 0);
    for (const int id : shown) isShown[static_cast<size_t>(id)] = 1;
    // Has to be taken before AddNeighbours lengthens the list: positions from here on are marked
    // as neighbours.
    const size_t chosen = shown.size();
    if (settings.addNeighbours && settings.neighboursPerNode > 0) {
        AddNeighbours(concepts, static_cast<size_t>(settings.neighboursPerNode), shown, isShown);
    }

    std::vector<int> nodeOf(concepts.size(), -1);
    graph.nodes.reserve(shown.size());
    for (size_t n = 0; n < shown.size(); ++n) {
        const auto id = static_cast<size_t>(shown[n]);
        nodeOf[id] = static_cast<int>(n);
        ConceptNode node;
        node.label = std::string(concepts[id].name);
        node.activity = concepts[id].activity;
        node.initialInput = concepts[id].initialInput;
        // -1 tells "not counted" apart from a label that was counted and has no edges.
        node.edgeCount = edgeCounts.empty() ? -1 : edgeCounts[id];
        node.neighbour = n >= chosen;
        graph.nodes.push_back(std::move(node));
    }

    const std::vector<ConceptEdge> candidates = CandidateEdges(concepts, nodeOf, shown.size());
    graph.candidateCount = candidates.size();
    // Without candidates k would be 0, and k - 1 below would wrap round.
    if (candidates.empty()) return graph;
    // The threshold: the k-th largest |weight|.
    const size_t percent = static_cast<size_t>(std::clamp(settings.edgePercent, 1, 100));
    // Rounds up, so at least one edge is kept: 7 candidates at 20 percent give (140 + 99) / 100 =
    // 2. At 100 percent k is exactly the number of candidates.
    const size_t k = (candidates.size() * percent + 99) / 100;
    std::vector<double> sizes;
    sizes.reserve(candidates.size());
    for (const ConceptEdge& edge : candidates) sizes.push_back(std::fabs(edge.weight));
    // Finds the k-th largest without a full sort, and reorders only this copy, so the candidates
    // stay in the order first met.
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(k - 1), sizes.end(), std::greater<>());
    graph.threshold = sizes[k - 1];
    for (const ConceptEdge& edge : candidates) {
        // Ties with the threshold are all kept, so there may be more than k edges: sizes 5, 3, 3,
        // 1 at 50 percent give k = 2, threshold 3 and three edges.
        if (std::fabs(edge.weight) >= graph.threshold) graph.edges.push_back(edge);
    }
    // Strongest first; being stable, the sort leaves edges of equal size in the order they were
    // first met.
    std::stable_sort(graph.edges.begin(), graph.edges.end(), [](const ConceptEdge& x, const ConceptEdge& y) {
        return std::fabs(x.weight) > std::fabs(y.weight);
    });
    return graph;
}

// Sorting drops the ranking order, so two graphs showing the same labels give equal lists even
// when their activities rank them differently.
std::vector<std::string> ConceptNodeNames(const ConceptGraph& graph) {
    std::vector<std::string> names;
    names.reserve(graph.nodes.size());
    for (const ConceptNode& node : graph.nodes) names.push_back(node.label);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace bam
