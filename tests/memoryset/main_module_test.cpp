#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "memory_set_fixture.h"
#include "memoryset/messages.h"

namespace bam::testing {
namespace {

// The state that the load and close obligations keep, checked from scratch: the list holds
// every loaded slot exactly once and zeros after it, the label count is the sum over the
// listed memories, and the registry holds exactly one place for every label of every
// listed memory, with DoubledLabels exactly the names of two or more places.
void ExpectConsistent(MainModule& m) {
    std::vector<int> loaded;
    for (int s = 0; s < kSlotCount; ++s) {
        if (m.Memory(s).IsMatrixLoaded()) loaded.push_back(s);
    }
    ASSERT_EQ(m.LoadedMemoryCount(), static_cast<int>(loaded.size()));
    std::vector<int> listed(m.LoadedMemoryList().begin(), m.LoadedMemoryList().begin() + m.LoadedMemoryCount());
    for (size_t k = static_cast<size_t>(m.LoadedMemoryCount()); k < m.LoadedMemoryList().size(); ++k) {
        EXPECT_EQ(m.LoadedMemoryList()[k], 0) << "entry " << k;
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, loaded);

    using Place = std::tuple<int, int, int>;
    std::map<std::string, std::multiset<Place>> places;
    int32_t labels = 0;
    for (int s : loaded) {
        const AssociativeMemoryClass& memory = m.Memory(s);
        labels += (memory.GetMatrixSizeRow() + 1) + (memory.GetMatrixSizeCol() + 1);
        for (int16_t i = 0; i <= memory.GetMatrixSizeRow(); ++i) places[memory.GetMatrixLabelRow(i)].insert({s, i, -1});
        for (int16_t j = 0; j <= memory.GetMatrixSizeCol(); ++j) places[memory.GetMatrixLabelCol(j)].insert({s, -1, j});
    }
    EXPECT_EQ(m.LoadedLabelCount(), labels);
    EXPECT_EQ(m.Registry().LabelCount(), places.size());
    std::set<std::string> doubled;
    for (const auto& [name, expected] : places) {
        std::multiset<Place> got;
        for (const LabelOccurrence& p : m.Registry().Occurrences(name)) got.insert({p.slot, p.row, p.col});
        EXPECT_EQ(got, expected) << name;
        if (expected.size() >= 2) doubled.insert(name);
    }
    const std::vector<std::string> names = m.Registry().DoubledLabels();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), doubled);
    EXPECT_EQ(names.size(), doubled.size());
}

TEST_F(MemorySetTest, StartsEmpty) {
    EXPECT_EQ(module->LoadedMemoryCount(), 0);
    EXPECT_EQ(module->CurrentMemory(), 0);
    EXPECT_EQ(module->LoadedLabelCount(), 0);
    EXPECT_EQ(module->InferenceRunCount(), 0);
    EXPECT_EQ(module->FindFreeMemorySlot(), 0);
    module->CloseListedMemory(0);  // no such row: nothing happens
    EXPECT_EQ(module->LoadedMemoryCount(), 0);
    ExpectConsistent(*module);
    EXPECT_TRUE(dialogs.log.empty());
}

// Loads and closes in turn; after every step the list, the counts and CurrentMemory are as
// the memory list would show them, and the whole state is consistent.
TEST_F(MemorySetTest, LoadAndCloseKeepListCountsAndRegistry) {
    struct Step {
        int closeSlot;  // -1: load the next memory instead
        std::vector<int16_t> list;
        int32_t labelCount;
        int16_t current;
    };
    // Memories by load order: labels overlap so that closes leave doubled names behind.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> memories = {
        {{"a", "b", "c"}, {"x", "y", "z", "a"}},  // 3 + 4
        {{"a", "k"}, {"x"}},                      // 2 + 1
        {{"b"}, {"x", "b"}},                      // 1 + 2
        {{"n"}, {"a"}},                           // 1 + 1
        {{"q"}, {"r", "s"}},                      // 1 + 2
    };
    const std::vector<Step> steps = {
        {-1, {0}, 7, 0},       {-1, {0, 1}, 10, 1},   {-1, {0, 1, 2}, 13, 2}, {0, {1, 2}, 6, 1},  // closing the first
        {-1, {1, 2, 0}, 8, 0},  // the next load takes slot 0 and is listed last
        {2, {1, 0}, 5, 1},     {-1, {1, 0, 2}, 8, 2}, {1, {0, 2}, 5, 0},      {0, {2}, 3, 2},
        {2, {}, 0, 2},  // none left: CurrentMemory keeps the freed slot
    };
    size_t next = 0;
    for (size_t k = 0; k < steps.size(); ++k) {
        const Step& step = steps[k];
        SCOPED_TRACE("step " + std::to_string(k));
        if (step.closeSlot < 0) {
            Load(memories[next].first, memories[next].second);
            ++next;
        } else {
            Close(static_cast<int16_t>(step.closeSlot));
        }
        EXPECT_EQ(std::vector<int16_t>(module->LoadedMemoryList().begin(),
                                       module->LoadedMemoryList().begin() + module->LoadedMemoryCount()),
                  step.list);
        EXPECT_EQ(module->LoadedLabelCount(), step.labelCount);
        EXPECT_EQ(module->CurrentMemory(), step.current);
        ExpectConsistent(*module);
    }
    EXPECT_TRUE(dialogs.log.empty());
}

// The close takes the list row alone: the slot it closes is the one that row names, whatever
// CurrentMemory is, and CurrentMemory is left as it was.
TEST_F(MemorySetTest, CloseClosesTheMemoryOfItsRowWhateverIsCurrent) {
    struct Case {
        int current;                // selected before the close
        int listIndex;              // the row closed
        std::vector<int16_t> list;  // afterwards
        int closedSlot;             // -1: nothing is closed
    };
    const std::vector<Case> cases = {
        {2, 0, {1, 2}, 0},       // another memory is current
        {0, 2, {0, 1}, 2},       // the last row while the first is current
        {1, 1, {0, 2}, 1},       // the current memory's own row
        {2, 3, {0, 1, 2}, -1},   // past the listed rows
        {1, -1, {0, 1, 2}, -1},  // before them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.listIndex) + " with " + std::to_string(c.current) + " current");
        while (module->LoadedMemoryCount() > 0) module->CloseListedMemory(0);
        ASSERT_EQ(Load({"a", "p"}, {"x"}), 0);
        ASSERT_EQ(Load({"a", "q"}, {"y", "z"}), 1);
        ASSERT_EQ(Load({"r"}, {"x", "a"}), 2);
        module->SelectMemory(c.current);
        module->CloseListedMemory(c.listIndex);
        EXPECT_EQ(std::vector<int16_t>(module->LoadedMemoryList().begin(),
                                       module->LoadedMemoryList().begin() + module->LoadedMemoryCount()),
                  c.list);
        EXPECT_EQ(module->CurrentMemory(), c.current);
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(module->Memory(slot).IsMatrixLoaded(), slot != c.closedSlot) << "slot " << slot;
        }
        ExpectConsistent(*module);
    }
    EXPECT_TRUE(dialogs.log.empty());
}

// Any slot may be selected, a listed one or not; a number that names no slot changes nothing.
TEST_F(MemorySetTest, SelectTakesAnySlotAndIgnoresNumbersOutsideTheTable) {
    ASSERT_EQ(Load({"a"}, {"b"}), 0);
    ASSERT_EQ(Load({"c"}, {"d"}), 1);
    const struct {
        int slot;
        int16_t current;
    } steps[] = {
        {0, 0}, {255, 255}, {1, 1}, {-1, 1}, {256, 1}, {7, 7}, {kSlotCount + 1000, 7}, {0, 0},
    };
    for (const auto& step : steps) {
        module->SelectMemory(step.slot);
        EXPECT_EQ(module->CurrentMemory(), step.current) << "after selecting " << step.slot;
    }
    EXPECT_EQ(module->Current().GetMatrixLabelRow(0), "a");
    ExpectConsistent(*module);
}

TEST_F(MemorySetTest, AllSlotsFullRefusesTheNextLoad) {
    for (int k = 0; k < kSlotCount; ++k) {
        ASSERT_EQ(Load({std::to_string(k), "shared"}, {"c"}), k);
    }
    ExpectConsistent(*module);
    const auto list = module->LoadedMemoryList();
    const int32_t labels = module->LoadedLabelCount();
    const std::string text = module->Registry().OccurrenceText("c");
    ASSERT_TRUE(dialogs.log.empty());

    EXPECT_EQ(Load({"late"}, {"c"}), -1);
    EXPECT_TRUE(dialogs.log.empty());  // the session says so (its open commands and start-up)
    EXPECT_EQ(module->LoadedMemoryCount(), kSlotCount);
    EXPECT_EQ(module->LoadedMemoryList(), list);
    EXPECT_EQ(module->LoadedLabelCount(), labels);
    EXPECT_EQ(module->Registry().OccurrenceText("c"), text);
    EXPECT_FALSE(module->Registry().Contains("late"));
    EXPECT_EQ(module->CurrentMemory(), 255);

    // Every one closes again, from the middle outwards, and the registry empties.
    for (int k = 0; k < kSlotCount; ++k) Close(static_cast<int16_t>((k * 37 + 128) % kSlotCount));
    ExpectConsistent(*module);
    EXPECT_EQ(module->Registry().LabelCount(), 0u);
    EXPECT_TRUE(dialogs.log.empty());  // the closes say nothing either
}

}  // namespace
}  // namespace bam::testing
