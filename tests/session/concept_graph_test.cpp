// The concept graph's choice of nodes and edges on a small memory set: same-named labels
// merged, the first place's activity, the most active first, filled up by edge counts, the
// strongest neighbours, and the share of weights drawn as edges.
#include "session/concept_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/scripted_dialogs.h"

namespace bam {
namespace {

using testing::ScriptedDialogs;

// Two memories that share the names dog and fur.
//
//   slot 0        bark  meow  fur          slot 1    dog   fish  fur
//   dog            0.9  -0.5  0.3          fur      -0.6  -0.8   5.0
//   cat           -0.4   1.0  0.4          scale     0     0.7   0
//
// The pair dog–fur is joined twice (0.3 in slot 0, -0.6 in slot 1): one edge of -0.6. The
// weight fur–fur joins a name to itself and is never an edge. The candidates, strongest
// first: cat–meow 1.0, dog–bark 0.9, fur–fish -0.8, scale–fish 0.7, dog–fur -0.6,
// dog–meow -0.5, cat–bark -0.4, cat–fur 0.4 (a tie with the one before).
// Edge counts (non-zero weights to other names): dog 4, fur 4, cat 3, bark 2, meow 2,
// fish 2, scale 1.
class ConceptGraphTest : public ::testing::Test {
protected:
    ConceptGraphTest() {
        Load({"dog", "cat"}, {"bark", "meow", "fur"}, {0.9, -0.5, 0.3, -0.4, 1.0, 0.4});
        Load({"fur", "scale"}, {"dog", "fish", "fur"}, {-0.6, -0.8, 5.0, 0.0, 0.7, 0.0});
    }

    void Load(std::vector<std::string> rows, std::vector<std::string> cols, std::vector<double> weights) {
        const int16_t slot = module.FindFreeMemorySlot();
        ASSERT_TRUE(
            module.Memory(slot).TakeMatrix({std::move(rows), std::move(cols), std::move(weights), "m", "/m.csv"}));
        module.AddLoadedMemory(slot);
    }
    AssociativeMemoryClass& Memory(int slot) { return module.Memory(slot); }

    ConceptGraph Select(int nodes, int percent = 100, bool neighbours = false, int perNode = 3) {
        ConceptGraphSettings settings;
        settings.nodeCount = nodes;
        settings.edgePercent = percent;
        settings.addNeighbours = neighbours;
        settings.neighboursPerNode = perNode;
        return SelectConceptGraph(module, settings);
    }

    static std::vector<std::string> Labels(const ConceptGraph& graph) {
        std::vector<std::string> labels;
        for (const ConceptNode& node : graph.nodes) labels.push_back(node.label);
        return labels;
    }
    // Every edge as "a-b weight" with the two names sorted, in the graph's order.
    static std::vector<std::pair<std::string, double>> Edges(const ConceptGraph& graph) {
        std::vector<std::pair<std::string, double>> edges;
        for (const ConceptEdge& edge : graph.edges) {
            std::string a = graph.nodes[static_cast<size_t>(edge.a)].label;
            std::string b = graph.nodes[static_cast<size_t>(edge.b)].label;
            if (b < a) std::swap(a, b);
            edges.emplace_back(a + "-" + b, edge.weight);
        }
        return edges;
    }

    ScriptedDialogs dialogs;
    MainModule module{dialogs};
};

TEST_F(ConceptGraphTest, SameNamedLabelsAreOneNodeWithTheActivityOfTheirFirstPlace) {
    // dog is row 0 of slot 0 and column 0 of slot 1; fur is column 2 of slot 0 and both row 0
    // and column 2 of slot 1. The first place is the lowest slot, its rows before its columns.
    Memory(1).SetMatrixOutputCol(0, -0.75);      // dog in slot 1
    Memory(0).SetMatrixOutputRow(0, 0.25);       // dog in slot 0: the first place
    Memory(1).SetMatrixOutputRow(0, -0.9);       // fur in slot 1, row
    Memory(0).SetMatrixInitialInputCol(2, 0.5);  // fur in slot 0, column: the first place
    const ConceptGraph graph = Select(500);

    EXPECT_EQ(graph.nodes.size(), 7u);
    std::vector<std::string> names = ConceptNodeNames(graph);
    EXPECT_EQ(names, (std::vector<std::string>{"bark", "cat", "dog", "fish", "fur", "meow", "scale"}));
    const auto node = [&graph](const std::string& label) {
        return *std::find_if(graph.nodes.begin(), graph.nodes.end(),
                             [&label](const ConceptNode& n) { return n.label == label; });
    };
    EXPECT_EQ(node("dog").activity, 0.25);
    EXPECT_EQ(node("fur").activity, 0.5);
    EXPECT_EQ(node("fur").initialInput, 0.5);
    EXPECT_EQ(graph.activeCount, 2u);  // dog and fur, each counted once
    // fur was set on its first place, which outranks dog.
    EXPECT_EQ(Labels(graph).front(), "fur");

    // dog–fur is joined in both memories: one edge, with the stronger weight and its sign.
    const auto edges = Edges(graph);
    EXPECT_EQ(std::count_if(edges.begin(), edges.end(), [](const auto& e) { return e.first == "dog-fur"; }), 1);
    EXPECT_NE(std::find(edges.begin(), edges.end(), std::pair<std::string, double>("dog-fur", -0.6)), edges.end());
    // No edge joins a name to itself, however strong its weight.
    for (const ConceptEdge& edge : graph.edges) EXPECT_NE(edge.a, edge.b);
    EXPECT_EQ(graph.candidateCount, 8u);
}

TEST_F(ConceptGraphTest, TheStrongestShareOfTheShownWeightsAreEdgesTiesIncluded) {
    struct Case {
        int percent;
        double threshold;
        std::vector<std::pair<std::string, double>> edges;
    };
    const std::vector<std::pair<std::string, double>> all = {
        {"cat-meow", 1.0}, {"bark-dog", 0.9},  {"fish-fur", -0.8}, {"fish-scale", 0.7},
        {"dog-fur", -0.6}, {"dog-meow", -0.5}, {"bark-cat", -0.4}, {"cat-fur", 0.4},
    };
    const auto first = [&all](size_t n) {
        return std::vector<std::pair<std::string, double>>(all.begin(), all.begin() + n);
    };
    const Case cases[] = {
        {1, 1.0, first(1)},   // 1 % of 8 rounds up to one edge
        {10, 1.0, first(1)},  // the default
        {25, 0.9, first(2)},  {50, 0.7, first(4)},
        {75, 0.5, first(6)},  {80, 0.4, first(8)},  // the 7th strongest is 0.4, and so is the 8th
        {100, 0.4, first(8)}, {0, 1.0, first(1)},   // below 1 % is taken as 1 %
        {250, 0.4, first(8)},                       // above 100 % as 100 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        const ConceptGraph graph = Select(500, c.percent);
        EXPECT_EQ(graph.threshold, c.threshold);
        EXPECT_EQ(Edges(graph), c.edges);
    }
}

TEST_F(ConceptGraphTest, TheMostActiveLabelsAreShownFilledUpByTheirEdgeCounts) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, double>> activities;  // set on every place
        int nodes;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"the most active by |activity|",
         {{"cat", 0.2}, {"fish", -0.9}, {"meow", 0.5}, {"bark", 0.1}},
         3,
         {"fish", "meow", "cat"}},
        {"equal |activity| in first-place order", {{"fish", -0.5}, {"meow", 0.5}, {"dog", 0.5}}, 2, {"dog", "meow"}},
        {"nothing active: the most edges, then first place", {}, 3, {"dog", "fur", "cat"}},
        {"nothing active, more asked than there are", {}, 40, {"dog", "fur", "cat", "bark", "meow", "fish", "scale"}},
        {"few active: filled up by edge counts", {{"scale", 0.1}}, 3, {"scale", "dog", "fur"}},
        {"a node count below 1 is taken as 1", {{"scale", 0.1}}, 0, {"scale"}},
    };
    const auto setEverywhere = [this](const std::string& label, double value) {
        for (int slot = 0; slot < 2; ++slot) {
            AssociativeMemoryClass& memory = Memory(slot);
            for (int r = 0; r <= memory.GetMatrixSizeRow(); ++r) {
                if (memory.GetMatrixLabelRow(static_cast<int16_t>(r)) == label)
                    memory.SetMatrixOutputRow(static_cast<int16_t>(r), value);
            }
            for (int c = 0; c <= memory.GetMatrixSizeCol(); ++c) {
                if (memory.GetMatrixLabelCol(static_cast<int16_t>(c)) == label)
                    memory.SetMatrixOutputCol(static_cast<int16_t>(c), value);
            }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int slot = 0; slot < 2; ++slot) Memory(slot).ClearIOMatrix();
        for (const auto& [label, value] : c.activities) setEverywhere(label, value);
        const ConceptGraph graph = Select(c.nodes);
        EXPECT_EQ(Labels(graph), c.shown);
        EXPECT_EQ(graph.activeCount, c.activities.size());
        for (const ConceptNode& node : graph.nodes) EXPECT_FALSE(node.neighbour);
    }
    // The edge counts are the ones the ranking used.
    for (int slot = 0; slot < 2; ++slot) Memory(slot).ClearIOMatrix();
    const ConceptGraph graph = Select(40);
    std::vector<int64_t> counts;
    for (const ConceptNode& node : graph.nodes) counts.push_back(node.edgeCount);
    EXPECT_EQ(counts, (std::vector<int64_t>{4, 4, 3, 2, 2, 2, 1}));
}

TEST_F(ConceptGraphTest, EachChosenLabelAddsItsStrongestNeighboursNotYetShown) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> rowActivities;  // slot 0 rows: 0 dog, 1 cat
        std::vector<std::pair<int, double>> colActivities;  // slot 0 columns: 0 bark, 1 meow, 2 fur
        int nodes;
        int perNode;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        // dog's neighbours by the strongest weight joining the names: bark 0.9, fur 0.6 (the
        // stronger of 0.3 and -0.6), meow 0.5.
        {"two neighbours", {{0, 1.0}}, {}, 1, 2, {"dog", "bark", "fur"}},
        {"three neighbours", {{0, 1.0}}, {}, 1, 3, {"dog", "bark", "fur", "meow"}},
        // dog's strongest two are bark (already shown) and fur; bark's are dog (shown) and cat.
        {"shown neighbours add nothing", {{0, 1.0}}, {{0, 0.5}}, 2, 2, {"dog", "bark", "fur", "cat"}},
        {"none asked", {{0, 1.0}}, {}, 1, 0, {"dog"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Memory(0).ClearIOMatrix();
        Memory(1).ClearIOMatrix();
        for (const auto& [r, a] : c.rowActivities) Memory(0).SetMatrixOutputRow(static_cast<int16_t>(r), a);
        for (const auto& [col, a] : c.colActivities) Memory(0).SetMatrixOutputCol(static_cast<int16_t>(col), a);
        const ConceptGraph graph = Select(c.nodes, 100, true, c.perNode);
        EXPECT_EQ(Labels(graph), c.shown);
        for (size_t n = 0; n < graph.nodes.size(); ++n) {
            EXPECT_EQ(graph.nodes[n].neighbour, n >= static_cast<size_t>(c.nodes)) << graph.nodes[n].label;
        }
        // Edges join only shown labels.
        for (const ConceptEdge& edge : graph.edges) {
            EXPECT_LT(static_cast<size_t>(std::max(edge.a, edge.b)), graph.nodes.size());
        }
    }
    // Without the option the same state shows the chosen label alone.
    EXPECT_EQ(Labels(Select(1, 100, false, 3)), std::vector<std::string>{"dog"});
}

TEST(ConceptGraphEmpty, NoMemoryGivesAnEmptyGraph) {
    ScriptedDialogs dialogs;
    const MainModule module(dialogs);
    const ConceptGraph graph = SelectConceptGraph(module, ConceptGraphSettings{});
    EXPECT_TRUE(graph.nodes.empty());
    EXPECT_TRUE(graph.edges.empty());
    EXPECT_EQ(graph.threshold, 0.0);
}

TEST(ConceptGraphLarge, AtMostFiveHundredNodesNeighboursIncluded) {
    // 400 active row labels, each joined to a column label of its own only.
    ScriptedDialogs dialogs;
    MainModule module(dialogs);
    MatrixContents contents;
    const int n = 400;
    for (int i = 0; i < n; ++i) {
        contents.rowLabels.emplace_back(1, 'r');
        contents.rowLabels.back() += std::to_string(i);
        contents.colLabels.emplace_back(1, 'c');
        contents.colLabels.back() += std::to_string(i);
    }
    contents.weights.assign(static_cast<size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i) contents.weights[static_cast<size_t>(i) * n + i] = 1.0;
    const int16_t slot = module.FindFreeMemorySlot();
    ASSERT_TRUE(module.Memory(slot).TakeMatrix(std::move(contents)));
    module.AddLoadedMemory(slot);
    for (int i = 0; i < n; ++i) module.Memory(slot).SetMatrixOutputRow(static_cast<int16_t>(i), 1.0 - i / 1000.0);

    struct Case {
        int nodes;
        bool neighbours;
        bool lastAreNeighbours;
    };
    // 400 chosen and the partners of the first 100 as neighbours; or 600 asked, taken as
    // 500: the 400 active ones filled up with 100 partners (one edge each, first place order).
    for (const Case c : {Case{400, true, true}, Case{600, false, false}, Case{600, true, false}}) {
        SCOPED_TRACE(c.nodes);
        ConceptGraphSettings settings;
        settings.nodeCount = c.nodes;
        settings.addNeighbours = c.neighbours;
        const ConceptGraph graph = SelectConceptGraph(module, settings);
        ASSERT_EQ(graph.nodes.size(), 500u);
        EXPECT_EQ(graph.nodes[0].label, "r0");
        EXPECT_EQ(graph.nodes[399].label, "r399");
        EXPECT_EQ(graph.nodes[400].label, "c0");
        EXPECT_EQ(graph.nodes[499].label, "c99");
        EXPECT_FALSE(graph.nodes[399].neighbour);
        EXPECT_EQ(graph.nodes[400].neighbour, c.lastAreNeighbours);
        EXPECT_EQ(graph.candidateCount, 100u);
    }
}

}  // namespace
}  // namespace bam
