/*
 * Checks which places the registry keeps for each label name, and which names it lists as doubled.
 * The first tests load and close memories through the module; the later ones add and remove places
 * directly on a registry of their own. A place is written slot:row:col with -1 for the side it is
 * not on, so "0:-1:1;" is column 1 of slot 0. The expected texts contain slot numbers, which is
 * why every load also checks the slot it was given.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "memory_set_fixture.h"
#include "memoryset/messages.h"

namespace bam::testing {
namespace {

using Texts = std::map<std::string, std::string>;  // label -> occurrence text; absent: not a key

// The names should include every key of the expected texts, since only they are looked up, along
// with names that must be absent. A key in the registry that is not among them still shows up in
// the label count.
void ExpectRegistry(const LabelRegistry& registry, const Texts& expected, const std::vector<std::string>& names,
                    const std::vector<std::string>& doubled) {
    for (const std::string& name : names) {
        const auto it = expected.find(name);
        if (it == expected.end()) {
            EXPECT_FALSE(registry.Contains(name)) << name;
            EXPECT_EQ(registry.OccurrenceText(name), "") << name;
        } else {
            EXPECT_TRUE(registry.Contains(name)) << name;
            EXPECT_EQ(registry.OccurrenceText(name), it->second) << name;
        }
    }
    EXPECT_EQ(registry.LabelCount(), expected.size());
    EXPECT_EQ(registry.DoubledLabels(), doubled);
    EXPECT_EQ(registry.DoubledCount(), doubled.size());
}

// Loads and closes in turn, checking the whole registry after each step.
TEST_F(MemorySetTest, LoadAndCloseSequenceKeepsRegistry) {
    // The texts and doubled names are the whole state after the action, not the change it makes.
    struct Step {
        enum { LoadA, LoadB, Close1, Close0 } action;
        Texts texts;
        std::vector<std::string> doubled;
    };
    const std::vector<Step> steps = {
        {Step::LoadA, {{"a", "0:0:-1;"}, {"b", "0:1:-1;"}, {"c", "0:-1:0;"}}, {}},
        {Step::LoadB, {{"a", "0:0:-1;1:0:-1;"}, {"b", "0:1:-1;"}, {"c", "0:-1:0;"}, {"d", "1:-1:0;"}}, {"a"}},
        {Step::Close1, {{"a", "0:0:-1;"}, {"b", "0:1:-1;"}, {"c", "0:-1:0;"}}, {}},
        {Step::Close0, {}, {}},
    };
    for (const Step& step : steps) {
        switch (step.action) {
            case Step::LoadA: ASSERT_EQ(Load({"a", "b"}, {"c"}), 0); break;
            case Step::LoadB: ASSERT_EQ(Load({"a"}, {"d"}), 1); break;
            case Step::Close1: Close(1); break;
            case Step::Close0: Close(0); break;
        }
        SCOPED_TRACE(static_cast<int>(step.action));
        ExpectRegistry(module->Registry(), step.texts, {"a", "b", "c", "d"}, step.doubled);
    }
    EXPECT_TRUE(dialogs.log.empty());
}

// Rows are registered before columns, so the text of "x" starts with row 0 and ends with column 1.
// Closing the memory has to take out both places.
TEST_F(MemorySetTest, NameOnBothSidesOfOneMemoryIsDoubled) {
    ASSERT_EQ(Load({"x", "y"}, {"z", "x"}), 0);
    ExpectRegistry(module->Registry(), {{"x", "0:0:-1;0:-1:1;"}, {"y", "0:1:-1;"}, {"z", "0:-1:0;"}}, {"x", "y", "z"},
                   {"x"});
    Close(0);
    ExpectRegistry(module->Registry(), {}, {"x", "y", "z"}, {});
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(MemorySetTest, NamesDifferingInCaseOrBlanksAreDifferent) {
    ASSERT_EQ(Load({"A", "a "}, {"a"}), 0);
    ExpectRegistry(module->Registry(), {{"A", "0:0:-1;"}, {"a ", "0:1:-1;"}, {"a", "0:-1:0;"}}, {"A", "a", "a ", " a"},
                   {});
}

TEST_F(MemorySetTest, DoubledLabelsKeepTheOrderNamesEnteredIt) {
    ASSERT_EQ(Load({"p", "q", "r"}, {"s"}), 0);
    ASSERT_EQ(Load({"r", "q"}, {"p"}), 1);  // r, q, p become doubled in that order
    EXPECT_EQ(module->Registry().DoubledLabels(), (std::vector<std::string>{"r", "q", "p"}));
    ASSERT_EQ(Load({"q"}, {"t"}), 2);  // q has three places now, stays where it was
    EXPECT_EQ(module->Registry().DoubledLabels(), (std::vector<std::string>{"r", "q", "p"}));
    Close(1);  // r and p leave, q keeps two places
    EXPECT_EQ(module->Registry().DoubledLabels(), (std::vector<std::string>{"q"}));
    // The place "1:1:-1;" from the closed memory stood between these two.
    EXPECT_EQ(module->Registry().OccurrenceText("q"), "0:1:-1;2:0:-1;");
    ASSERT_EQ(Load({"p", "r"}, {"u"}), 1);  // back in, at the end
    EXPECT_EQ(module->Registry().DoubledLabels(), (std::vector<std::string>{"q", "p", "r"}));
    EXPECT_EQ(module->Registry().OccurrenceText("p"), "0:0:-1;1:0:-1;");
}

// The result is true while the name still has places, even when nothing was removed; the message
// alone tells that the place was not found.
struct OccurrenceCase {
    const char* what;
    std::vector<LabelOccurrence> added;  // added to label "w" in this order
    LabelOccurrence removed;             // then removed from "w"
    bool result;                         // RemoveLabelOccurrence's answer
    const char* textAfter;
    bool message;  // "不正なラベル名を削除しようとしました。" shown
};
void PrintTo(const OccurrenceCase& c, std::ostream* out) { *out << c.what; }

class OccurrenceTest : public ::testing::TestWithParam<OccurrenceCase> {};

TEST_P(OccurrenceTest, RemoveGivesResultTextAndMessage) {
    const OccurrenceCase& c = GetParam();
    LabelRegistry registry;
    ScriptedDialogs dialogs;
    for (size_t k = 0; k < c.added.size(); ++k) {
        const LabelOccurrence& p = c.added[k];
        // Only the first place finds the name unknown, so only that call gives false.
        EXPECT_EQ(registry.AddLabelOccurrence("w", p.slot, p.row, p.col), k > 0);
    }
    EXPECT_EQ(registry.RemoveLabelOccurrence(dialogs, "w", c.removed.slot, c.removed.row, c.removed.col), c.result);
    EXPECT_EQ(registry.OccurrenceText("w"), c.textAfter);
    // An empty text stands for a name that is gone, so the expected presence follows from it.
    EXPECT_EQ(registry.Contains("w"), std::string(c.textAfter) != "");
    const std::vector<std::string> expected =
        c.message ? std::vector<std::string>{memoryset_messages::kBadLabelRemoval} : std::vector<std::string>{};
    EXPECT_EQ(dialogs.texts(), expected);
}

// In "no matching place" the removal asks for row 5 of slot 2 while the registry holds column 5 of
// that slot: the same numbers on the other side must not match. In "added twice, both go" one call
// removes both equal places, on either side of the one that stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, OccurrenceTest,
    ::testing::Values(
        OccurrenceCase{"unknown name", {}, {0, 0, -1}, false, "", true},
        OccurrenceCase{"no matching place", {{0, 3, -1}, {2, -1, 5}}, {2, 5, -1}, true, "0:3:-1;2:-1:5;", true},
        OccurrenceCase{"slot differs", {{0, 3, -1}}, {1, 3, -1}, true, "0:3:-1;", true},
        OccurrenceCase{"only place", {{0, 3, -1}}, {0, 3, -1}, false, "", false},
        OccurrenceCase{"first of two", {{0, 3, -1}, {2, -1, 5}}, {0, 3, -1}, true, "2:-1:5;", false},
        OccurrenceCase{
            "middle of three", {{0, 3, -1}, {2, -1, 5}, {7, 12, -1}}, {2, -1, 5}, true, "0:3:-1;7:12:-1;", false},
        OccurrenceCase{
            "added twice, both go", {{1, 0, -1}, {4, -1, 0}, {1, 0, -1}}, {1, 0, -1}, true, "4:-1:0;", false},
        OccurrenceCase{
            "large numbers", {{255, 32766, -1}, {10, -1, 100}}, {10, -1, 100}, true, "255:32766:-1;", false}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names: "added twice,
        // both go" becomes "added_twice__both_go". The names must still differ after the change,
        // so no two cases may differ in blanks and commas alone.
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ' || ch == ',') ch = '_';
        return name;
    });

// A shorter name and one with a blank added must both miss, and a missed lookup gives an empty
// list.
TEST(LabelRegistryTest, LookupIsExactAndByView) {
    LabelRegistry registry;
    EXPECT_FALSE(registry.AddLabelOccurrence("ラベル", 3, -1, 2));
    EXPECT_TRUE(registry.AddLabelOccurrence("ラベル", 4, 0, -1));
    const std::string_view view = "ラベル";
    EXPECT_TRUE(registry.Contains(view));
    EXPECT_FALSE(registry.Contains("ラベ"));
    EXPECT_EQ(registry.Occurrences(view).size(), 2u);
    EXPECT_EQ(registry.Occurrences("ラベル ").size(), 0u);
    EXPECT_EQ(registry.OccurrenceText(view), "3:-1:2;4:0:-1;");
}

// Many places of one name removed out of order: the list keeps the order of the survivors.
TEST(LabelRegistryTest, ManyRemovalsKeepOrder) {
    LabelRegistry registry;
    ScriptedDialogs dialogs;
    // Slot and row are the same number, so each place shows its position in the original order.
    for (int16_t s = 0; s < 100; ++s) registry.AddLabelOccurrence("n", s, s, -1);
    std::vector<LabelOccurrence> expected;
    for (int16_t s = 0; s < 100; ++s) {
        if (s % 3 == 0) {
            // Always true here, because places that are not multiples of 3 remain: 34 of the 100
            // go and 66 stay.
            EXPECT_TRUE(registry.RemoveLabelOccurrence(dialogs, "n", s, s, -1));
        } else {
            expected.push_back({s, s, -1});
        }
        // By now 0, 3 and so on up to 48 are gone, so the first place left is 1. The removals must
        // show in a read made before the rest are done.
        if (s == 50) {  // a read between removals
            EXPECT_EQ(registry.Occurrences("n")[0], (LabelOccurrence{1, 1, -1}));
        }
    }
    // The places are copied out and compared before the loop below removes them.
    const auto places = registry.Occurrences("n");
    EXPECT_EQ(std::vector<LabelOccurrence>(places.begin(), places.end()), expected);
    // Each of these places exists, so no message may appear, and removing the last one must drop
    // the name itself.
    for (const LabelOccurrence& p : expected) registry.RemoveLabelOccurrence(dialogs, "n", p.slot, p.row, p.col);
    EXPECT_FALSE(registry.Contains("n"));
    EXPECT_EQ(registry.LabelCount(), 0u);
    EXPECT_TRUE(dialogs.log.empty());
}

}  // namespace
}  // namespace bam::testing
