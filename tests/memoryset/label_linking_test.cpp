#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "memory_set_fixture.h"
#include "memoryset/messages.h"
#include "support/registry_tampering.h"

namespace bam::testing {
namespace {

// A place given by slot, side and index, with the activity it starts with.
struct Place {
    int slot;
    Side side;
    int16_t index;
    double activity;
};

struct LinkCase {
    const char* what;
    std::vector<Place> places;  // the places of label "L", in registration order
    double mean;                // what every place holds after linking
};
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.what; }

class LinkTest : public MemorySetTest, public ::testing::WithParamInterface<LinkCase> {};

// Memories in slots 0..2 of 3 rows x 3 columns named "r<slot><i>" / "c<slot><j>", except
// the places of the case, which are named "L". Other labels keep their activity.
TEST_P(LinkTest, PlacesGetTheirMean) {
    const LinkCase& c = GetParam();
    for (int s = 0; s < 3; ++s) {
        std::vector<std::string> rows, cols;
        for (int k = 0; k < 3; ++k) {
            rows.push_back(Numbered("r", s * 10 + k));
            cols.push_back(Numbered("c", s * 10 + k));
        }
        for (const Place& p : c.places) {
            if (p.slot == s) (p.side == Side::Row ? rows : cols)[static_cast<size_t>(p.index)] = std::string(1, 'L');
        }
        ASSERT_EQ(Load(rows, cols), s);
    }
    // Every row starts with an initial input (and so an activity), every column with an
    // activity of its own; then the case's places get theirs.
    for (int s = 0; s < 3; ++s) {
        for (int16_t k = 0; k < 3; ++k) {
            Slot(s).SetMatrixInitialInputRow(k, 0.125 * (k + 1));
            Slot(s).SetMatrixOutputCol(k, -0.25 * (k + 1));
        }
    }
    for (const Place& p : c.places) {
        if (p.side == Side::Row) {
            Slot(p.slot).SetMatrixOutputRow(p.index, p.activity);
        } else {
            Slot(p.slot).SetMatrixOutputCol(p.index, p.activity);
        }
    }

    module->LinkLabelActivities();

    for (int s = 0; s < 3; ++s) {
        for (int16_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(Numbered("slot ", s) + Numbered(" index ", k));
            double row = 0.125 * (k + 1), col = -0.25 * (k + 1);
            for (const Place& p : c.places) {
                if (p.slot == s && p.index == k) (p.side == Side::Row ? row : col) = c.mean;
            }
            EXPECT_EQ(Slot(s).GetMatrixOutputRow(k), row);
            EXPECT_EQ(Slot(s).GetMatrixOutputCol(k), col);
            EXPECT_EQ(Slot(s).GetMatrixInitialInputRow(k), 0.125 * (k + 1));  // never touched
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkTest,
    ::testing::Values(
        LinkCase{"two_memories", {{0, Side::Row, 0, 0.8}, {1, Side::Column, 2, -0.2}}, (0.8 + -0.2) / 2},
        LinkCase{"three_places", {{0, Side::Row, 1, 1.0}, {1, Side::Row, 0, 0.0}, {2, Side::Column, 1, 0.5}}, 0.5},
        LinkCase{
            "row_and_column_of_one_memory", {{1, Side::Row, 2, 0.6}, {1, Side::Column, 0, -0.1}}, (0.6 + -0.1) / 2},
        // The sum runs in registration order from 0: (1e16 + 1) - 1e16 is 0, not 1.
        LinkCase{
            "sum_in_entry_order", {{0, Side::Row, 0, 1e16}, {1, Side::Row, 0, 1.0}, {2, Side::Row, 0, -1e16}}, 0.0},
        // A true division by N: 0.6000000000000001 / 3, not a product with 1/3.
        LinkCase{"divided_by_n",
                 {{0, Side::Column, 0, 0.1}, {1, Side::Column, 1, 0.2}, {2, Side::Column, 2, 0.3}},
                 ((0.1 + 0.2) + 0.3) / 3},
        LinkCase{"single_place_is_not_linked", {{2, Side::Column, 2, 0.7}}, 0.7}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(MemorySetTest, NothingDoubledChangesNothing) {
    ASSERT_EQ(Load({"a"}, {"b"}), 0);
    ASSERT_EQ(Load({"c"}, {"d"}), 1);
    Slot(0).SetMatrixOutputRow(0, 0.25);
    Slot(1).SetMatrixOutputCol(0, -0.75);
    module->LinkLabelActivities();
    EXPECT_EQ(Slot(0).GetMatrixOutputRow(0), 0.25);
    EXPECT_EQ(Slot(0).GetMatrixOutputCol(0), 0.0);
    EXPECT_EQ(Slot(1).GetMatrixOutputRow(0), 0.0);
    EXPECT_EQ(Slot(1).GetMatrixOutputCol(0), -0.75);
}

// Linking follows the registry: after closing the middle memory the other two places
// share the mean of their own two activities, and a new memory joins in.
TEST_F(MemorySetTest, LinkingFollowsLoadsAndCloses) {
    ASSERT_EQ(Load({"L"}, {"a"}), 0);
    ASSERT_EQ(Load({"L"}, {"b"}), 1);
    ASSERT_EQ(Load({"c"}, {"L"}), 2);
    Slot(1).SetMatrixOutputRow(0, 0.75);
    module->LinkLabelActivities();
    EXPECT_EQ(Slot(2).GetMatrixOutputCol(0), 0.25);
    Close(1);
    Slot(0).SetMatrixOutputRow(0, 0.5);
    Slot(2).SetMatrixOutputCol(0, 0.25);
    module->LinkLabelActivities();
    EXPECT_EQ(Slot(0).GetMatrixOutputRow(0), 0.375);
    EXPECT_EQ(Slot(2).GetMatrixOutputCol(0), 0.375);
    ASSERT_EQ(Load({"d", "L"}, {"e"}), 1);
    Slot(1).SetMatrixOutputRow(1, -0.375);
    module->LinkLabelActivities();
    EXPECT_EQ(Slot(0).GetMatrixOutputRow(0), 0.125);
    EXPECT_EQ(Slot(1).GetMatrixOutputRow(1), 0.125);
    EXPECT_EQ(Slot(2).GetMatrixOutputCol(0), 0.125);
    EXPECT_TRUE(dialogs.log.empty());
}

// Records, with every message, the activity that the label's first place holds at that
// moment: whether the message came while the places were read or while they were written.
class WatchingDialogs : public ScriptedDialogs {
public:
    std::function<double()> watch;
    std::vector<double> seen;
    void ShowError(const std::string& text) override {
        seen.push_back(watch());
        ScriptedDialogs::ShowError(text);
    }
};

struct MalformedCase {
    const char* what;
    std::vector<LabelOccurrence> extra;  // malformed places added to "L" after its two real ones
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.what; }

class MalformedPlaces : public ::testing::TestWithParam<MalformedCase> {};

// L is row 0 of slot 0 (0.8) and column 0 of slot 1 (-0.2); each malformed place shows the
// message once while summing and once while writing, adds nothing, is written nowhere (row
// 1 and column 1 of slot 0 stand for the places a malformed one could be mistaken for), and
// still counts in N.
TEST_P(MalformedPlaces, ShowTheirMessageTwiceAndTakeNoPart) {
    const MalformedCase& c = GetParam();
    WatchingDialogs dialogs;
    MainModule module(dialogs);
    const auto load = [&](std::vector<std::string> rows, std::vector<std::string> cols) {
        const int16_t slot = module.FindFreeMemorySlot();
        std::vector<double> weights(rows.size() * cols.size(), 0.0);
        ASSERT_TRUE(
            module.Memory(slot).TakeMatrix({std::move(rows), std::move(cols), std::move(weights), "m", "/m.csv"}));
        module.AddLoadedMemory(slot);
    };
    load({"L", "r1"}, {"c0", "c1"});
    load({"x"}, {"L"});
    for (const LabelOccurrence& p : c.extra) testing::RegistryTampering::AddPlace(module, "L", p.slot, p.row, p.col);
    ASSERT_TRUE(module.Registry().IsDoubled("L"));
    AssociativeMemoryClass& first = module.Memory(0);
    AssociativeMemoryClass& second = module.Memory(1);
    first.SetMatrixOutputRow(0, 0.8);
    first.SetMatrixOutputRow(1, 0.5);
    first.SetMatrixOutputCol(0, -0.5);
    first.SetMatrixOutputCol(1, 0.25);
    second.SetMatrixOutputRow(0, 0.125);
    second.SetMatrixOutputCol(0, -0.2);
    dialogs.watch = [&] { return first.GetMatrixOutputRow(0); };

    module.LinkLabelActivities();

    const double mean = (0.8 + -0.2) / static_cast<double>(2 + c.extra.size());
    EXPECT_EQ(first.GetMatrixOutputRow(0), mean);
    EXPECT_EQ(second.GetMatrixOutputCol(0), mean);
    EXPECT_EQ(first.GetMatrixOutputRow(1), 0.5);
    EXPECT_EQ(first.GetMatrixOutputCol(0), -0.5);
    EXPECT_EQ(first.GetMatrixOutputCol(1), 0.25);
    EXPECT_EQ(second.GetMatrixOutputRow(0), 0.125);
    std::vector<double> expectedSeen(c.extra.size(), 0.8);  // summing: nothing written yet
    expectedSeen.insert(expectedSeen.end(), c.extra.size(), mean);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>(2 * c.extra.size(), memoryset_messages::kBadLabelData));
    EXPECT_EQ(dialogs.seen, expectedSeen);
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedPlaces,
                         ::testing::Values(MalformedCase{"both_indices_valid", {{0, 1, 1}}},
                                           MalformedCase{"both_minus_one", {{0, -1, -1}}},
                                           MalformedCase{"both_negative", {{1, -2, -1}}},
                                           MalformedCase{"two_of_them", {{0, 1, 0}, {1, -1, -1}}}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace bam::testing
