/*
 * Runs the four passes of AssociativeMemoryClass on tiny memories and checks the row and column
 * outputs against fixed numbers. Each test calls Init, loads weights with TakeMatrix, sets initial
 * inputs or outputs and then starts a pass, which reads the outputs of one side and replaces those
 * of the other, or of the rows themselves for Hopfield. Messages go to scripted dialogs whose log
 * the tests inspect. The random term comes from the generator behind SharedRandom, so tests that
 * watch it seed it first and predict its draws from a copy.
 */
#include <vector>

#include <gtest/gtest.h>

#include "memory/associative_memory.h"
#include "memory/memory_contents.h"
#include "memory/messages.h"
#include "support/scripted_dialogs.h"

namespace bam {
namespace {

using testing::Contents;

// Selects the pass that RunPass calls for a case.
enum class Pass { RowToCol, ColToRow, Bidirection, Hopfield };

// One pass with its starting state and results. An empty starting vector sets nothing, and an
// empty expected vector would check nothing.
struct PassCase {
    const char* what;
    size_t rows, cols;
    std::vector<double> weights;
    Pass pass;
    // Without sigmoid the sums go through the cut-off at -1 and 1 instead.
    bool sigmoid, filter;
    std::vector<double> initialRow, activityRow;  // set in this order
    std::vector<double> initialCol, activityCol;
    std::vector<double> expectedRow, expectedCol;
};

// Runs one pass with t = 1 and the random term off, so the result depends only on the weights and
// the state set before. Hopfield alone takes the dialogs, since it has a message to show for a
// memory that is not square.
void RunPass(AssociativeMemoryClass& memory, Dialogs& dialogs, Pass pass, bool sigmoid, bool filter) {
    switch (pass) {
        case Pass::RowToCol: memory.MatrixCalculationRowToCol(1, sigmoid, filter, false); break;
        case Pass::ColToRow: memory.MatrixCalculationColToRow(1, sigmoid, filter, false); break;
        case Pass::Bidirection: memory.MatrixCalculationBidirection(1, sigmoid, filter, false); break;
        case Pass::Hopfield: memory.MatrixCalculationHopfield(dialogs, 1, sigmoid, filter, false); break;
    }
}

// Row 0 is 1, 0, -1 and row 1 is 0.5, 0.5, 0.5.
const std::vector<double> kTwoByThree = {1, 0, -1, 0.5, 0.5, 0.5};

// In the clamp case the sigmoid of 0.5 is about 0.244919, so row 0 works with 1 + 0.244919 cut to
// 1 and row 1 with 0.244919. Column 0 then sums to 1.122459 and is cut to 1, column 1 gets
// 0.122459 and column 2 gets -0.877541. In the Hopfield case the single weight at row 0, column 1
// carries the activity of unit 0 to unit 1.
TEST(Passes, Examples) {
    // clang-format off
    const PassCase cases[] = {
        {"row to column, sigmoid", 2, 3, kTwoByThree, Pass::RowToCol, true, false,
         {}, {1, 0}, {}, {}, {1, 0}, {0.462117157, 0, -0.462117157}},
        {"row to column, cut-off", 2, 3, kTwoByThree, Pass::RowToCol, false, false,
         {}, {1, 0}, {}, {}, {1, 0}, {1, 0, -1}},
        {"filter with no initial input", 2, 3, kTwoByThree, Pass::RowToCol, false, true,
         {0, 0}, {0.5, 0.5}, {}, {}, {0.5, 0.5}, {0.367378, 0.122459, -0.122459}},
        {"filter clamps the working input at 1", 2, 3, kTwoByThree, Pass::RowToCol, false, true,
         {1, 0}, {0.5, 0.5}, {}, {}, {0.5, 0.5}, {1, 0.122459331, -0.877540669}},
        {"bidirectional step", 2, 3, kTwoByThree, Pass::Bidirection, false, false,
         {}, {1, 0}, {}, {}, {1, 0}, {1, 0, -1}},
        {"column to row", 2, 3, kTwoByThree, Pass::ColToRow, false, false,
         {}, {}, {}, {1, 0, -1}, {1, 0}, {1, 0, -1}},
        {"column to row with filter and initial input", 2, 3, kTwoByThree, Pass::ColToRow, true, true,
         {}, {}, {0, 0.5, 0}, {0, 0, 0}, {0, 0.124353002}, {0, 0, 0}},
        {"Hopfield on a square memory", 2, 2, {0, 1, 0, 0}, Pass::Hopfield, false, false,
         {}, {1, 0}, {}, {}, {0, 1}, {0, 0}},
    };
    // clang-format on
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.what);
        AssociativeMemoryClass memory;
        memory.Init();
        ASSERT_TRUE(memory.TakeMatrix(Contents(c.rows, c.cols, c.weights)));
        // Initial inputs go in before outputs, so an output given by the case is the last value
        // written: the clamp case sets an initial input of 1 for row 0 and still expects an output
        // of 0.5.
        for (size_t i = 0; i < c.initialRow.size(); ++i) memory.SetMatrixInitialInputRow(int16_t(i), c.initialRow[i]);
        for (size_t i = 0; i < c.activityRow.size(); ++i) memory.SetMatrixOutputRow(int16_t(i), c.activityRow[i]);
        for (size_t i = 0; i < c.initialCol.size(); ++i) memory.SetMatrixInitialInputCol(int16_t(i), c.initialCol[i]);
        for (size_t i = 0; i < c.activityCol.size(); ++i) memory.SetMatrixOutputCol(int16_t(i), c.activityCol[i]);
        testing::ScriptedDialogs dialogs;
        RunPass(memory, dialogs, c.pass, c.sigmoid, c.filter);
        EXPECT_TRUE(dialogs.log.empty());
        for (size_t i = 0; i < c.expectedRow.size(); ++i) {
            // The expected numbers are rounded, some to six decimals, hence a tolerance instead of
            // equality.
            EXPECT_NEAR(memory.GetMatrixOutputRow(int16_t(i)), c.expectedRow[i], 5e-7) << "row " << i;
        }
        for (size_t i = 0; i < c.expectedCol.size(); ++i) {
            EXPECT_NEAR(memory.GetMatrixOutputCol(int16_t(i)), c.expectedCol[i], 5e-7) << "column " << i;
        }
    }
}

TEST(Passes, HopfieldOnANonSquareMemoryShowsItsMessageOnEveryCallAndChangesNothing) {
    AssociativeMemoryClass memory;
    memory.Init();
    ASSERT_TRUE(memory.TakeMatrix(Contents(2, 3, kTwoByThree)));
    memory.SetMatrixInitialInputRow(0, 1.0);
    memory.SetMatrixOutputRow(1, 0.25);
    memory.SetMatrixOutputCol(2, -0.5);
    SharedRandom().Seed(5);
    // The draw is taken from a copy, which leaves the shared generator where the seed put it.
    const float nextDraw = RandomGenerator(SharedRandom()).NextFloat();
    testing::ScriptedDialogs dialogs;
    for (int call = 1; call <= 3; ++call) {
        // The random term is switched on so that a draw made before the refusal would show in the
        // last check.
        memory.MatrixCalculationHopfield(dialogs, 1, true, true, true);
        ASSERT_EQ(dialogs.log.size(), static_cast<size_t>(call));
        EXPECT_EQ(dialogs.log.back().kind, testing::RecordedDialog::Kind::Error);
        EXPECT_EQ(dialogs.log.back().icon, MessageIcon::Error);
        EXPECT_EQ(dialogs.log.back().text, memory_messages::kNotSquare);
    }
    // The wording itself is pinned here, so editing the constant alone makes this fail.
    EXPECT_EQ(dialogs.log.back().text,
              "連想マトリクスが正方行列ではないので、ホップフィールドネットワークとして計算できません。");
    // Only the initial input of row 0 was set above, and its output is expected to be 1.0 as well.
    EXPECT_EQ(memory.GetMatrixOutputRow(0), 1.0);
    EXPECT_EQ(memory.GetMatrixOutputRow(1), 0.25);
    EXPECT_EQ(memory.GetMatrixOutputCol(2), -0.5);
    EXPECT_EQ(memory.GetMatrixInitialInputRow(0), 1.0);
    EXPECT_EQ(SharedRandom().NextFloat(), nextDraw);
}

// With all weights zero the sums vanish and each output is the random term alone. It stays within
// 0.005 of zero, so the cut-off leaves it unchanged and exact equality can be asked for.
TEST(Passes, RandomTermDrawsOncePerOutputInOrder) {
    AssociativeMemoryClass memory;
    memory.Init();
    ASSERT_TRUE(memory.TakeMatrix(Contents(2, 3, std::vector<double>(6, 0.0))));
    SharedRandom().Seed(17);
    RandomGenerator expected = SharedRandom();
    memory.MatrixCalculationRowToCol(2, false, false, true);
    for (int16_t c = 0; c < 3; ++c) {
        const double r = static_cast<double>(expected.NextFloat());
        // The factor 0.25 is 2 to the power -2 for t = 2; the next pass uses t = 3 and so 0.125.
        EXPECT_EQ(memory.GetMatrixOutputCol(c), (0.01 * (r - 0.5)) * 0.25) << c;
    }
    memory.MatrixCalculationColToRow(3, false, false, true);
    for (int16_t r = 0; r < 2; ++r) {
        const double q = static_cast<double>(expected.NextFloat());
        EXPECT_EQ(memory.GetMatrixOutputRow(r), (0.01 * (q - 0.5)) * 0.125) << r;
    }
    // Equal next draws show that the two passes took exactly five numbers, three for the columns
    // and two for the rows.
    EXPECT_EQ(SharedRandom().NextFloat(), expected.NextFloat());
}

TEST(Passes, WorkingInputsAreCapturedBeforeAnyOutputChanges) {
    // Hopfield reads and writes the rows: every output must come from the old activities.
    AssociativeMemoryClass memory;
    memory.Init();
    ASSERT_TRUE(memory.TakeMatrix(Contents(2, 2, {0, 1, 1, 0})));
    memory.SetMatrixOutputRow(0, 0.5);
    memory.SetMatrixOutputRow(1, -0.25);
    testing::ScriptedDialogs dialogs;
    memory.MatrixCalculationHopfield(dialogs, 1, false, false, false);
    // Unit 0 gets the old -0.25 of unit 1. Had unit 1 then read this new value instead of the old
    // 0.5, it would end at -0.25 too.
    EXPECT_EQ(memory.GetMatrixOutputRow(0), -0.25);
    EXPECT_EQ(memory.GetMatrixOutputRow(1), 0.5);
}

}  // namespace
}  // namespace bam
