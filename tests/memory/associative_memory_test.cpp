/*
 * Follows a memory object through its life: empty after Init(), filled by TakeMatrix, changed
 * through its setters, and emptied again by ResetAll. Two pairs of vectors carry the state beside
 * the weights, an initial input and an activity for each side. Writing an initial input also
 * writes the activity, writing an output touches the activity alone, and ResetIOMatrix copies the
 * inputs back over the activities. Refused contents and calls on an empty object must leave
 * everything as it was.
 */
#include "memory/associative_memory.h"

#include <gtest/gtest.h>

#include "memory/memory_contents.h"
#include "support/scripted_dialogs.h"

namespace bam {
namespace {

using testing::Contents;

// A loaded 2 x 3 memory with weights 1 .. 6.
class LoadedMemory : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on a loaded
    // matrix. Weights are in row-major order: element (r, c) is 3 * r + c + 1.
    void SetUp() override {
        memory.Init();
        ASSERT_TRUE(memory.TakeMatrix(Contents(2, 3, {1, 2, 3, 4, 5, 6}, "m.csv", "/data/m.csv")));
    }
    AssociativeMemoryClass memory;
};

TEST(AssociativeMemory, InitLeavesAnEmptyObjectWithDefaultInput) {
    AssociativeMemoryClass memory;
    // A value other than the default is set first, so the check below shows that Init() writes 1.0
    // itself.
    memory.SetInitialInputValue(0.25);
    memory.Init();
    EXPECT_FALSE(memory.IsMatrixLoaded());
    EXPECT_EQ(memory.GetInitialInputValue(), 1.0);
}

TEST(AssociativeMemory, OperationsOnAnEmptyObjectDoNothing) {
    AssociativeMemoryClass memory;
    memory.Init();
    testing::ScriptedDialogs dialogs;
    // The draw is made on a temporary copy, which leaves the shared generator where it was. Its
    // next draw must then give this same number, unless one of the calls below consumed something.
    const float before = RandomGenerator(SharedRandom()).NextFloat();
    memory.ClearIOMatrix();
    memory.ResetIOMatrix();
    memory.MatrixActivityHold();
    memory.MatrixCalculationRowToCol(1, true, true, true);
    memory.MatrixCalculationColToRow(1, true, true, true);
    memory.MatrixCalculationBidirection(1, false, true, true);
    memory.MatrixCalculationHopfield(dialogs, 1, true, true, true);
    memory.MatrixAssociativeMemoryAddNoise(dialogs);
    memory.MatrixAssociativeMemoryNormalization(dialogs);
    EXPECT_FALSE(memory.IsMatrixLoaded());
    EXPECT_TRUE(dialogs.log.empty());
    // Nothing was drawn from the shared generator.
    EXPECT_EQ(SharedRandom().NextFloat(), before);
}

TEST_F(LoadedMemory, TakeMatrixFillsFieldsAndZeroesVectors) {
    EXPECT_TRUE(memory.IsMatrixLoaded());
    // The two sizes are the last valid index, not the count: 2 rows give 1 and 3 columns give 2.
    EXPECT_EQ(memory.GetMatrixSizeRow(), 1);
    EXPECT_EQ(memory.GetMatrixSizeCol(), 2);
    EXPECT_EQ(memory.GetMatrixLabelRow(1), "r1");
    EXPECT_EQ(memory.GetMatrixLabelCol(2), "c2");
    EXPECT_EQ(memory.GetMatrixName(), "m.csv");
    EXPECT_EQ(memory.GetMatrixPath(), "/data/m.csv");
    EXPECT_EQ(memory.GetMatrixAssociativeMemory(0, 2), 3.0);
    EXPECT_EQ(memory.GetMatrixAssociativeMemory(1, 0), 4.0);
    // The buffer has room for one whole row of three weights, and the values are read through the
    // pointer that ReadWeightRow returns.
    double row[3];
    EXPECT_EQ(memory.ReadWeightRow(1, row)[2], 6.0);
    for (int16_t r = 0; r < 2; ++r) {
        EXPECT_EQ(memory.GetMatrixInitialInputRow(r), 0.0);
        EXPECT_EQ(memory.GetMatrixOutputRow(r), 0.0);
    }
    for (int16_t c = 0; c < 3; ++c) {
        EXPECT_EQ(memory.GetMatrixInitialInputCol(c), 0.0);
        EXPECT_EQ(memory.GetMatrixOutputCol(c), 0.0);
    }
}

TEST_F(LoadedMemory, ANewLoadReplacesEverything) {
    // This value would still show at row 0 after the second load if the vectors were kept instead
    // of zeroed.
    memory.SetMatrixInitialInputRow(0, 0.5);
    ASSERT_TRUE(memory.TakeMatrix(Contents(1, 1, {7}, "one", "/one/")));
    EXPECT_EQ(memory.GetMatrixSizeRow(), 0);
    EXPECT_EQ(memory.GetMatrixSizeCol(), 0);
    EXPECT_EQ(memory.GetMatrixAssociativeMemory(0, 0), 7.0);
    EXPECT_EQ(memory.GetMatrixInitialInputRow(0), 0.0);
    EXPECT_EQ(memory.GetMatrixOutputRow(0), 0.0);
    EXPECT_EQ(memory.GetMatrixPath(), "/one/");
}

TEST(AssociativeMemory, TakeMatrixRejectsInconsistentContents) {
    struct Case {
        const char* what;
        size_t rows, cols, weights;
    };
    // The number of weights must equal rows * cols, so 5 and 7 both fail against 2 x 3 = 6. In the
    // last two cases the count does match, which leaves the limit on a side as the only ground for
    // refusal.
    const Case cases[] = {
        {"no rows", 0, 3, 0},
        {"no columns", 3, 0, 0},
        {"too few weights", 2, 3, 5},
        {"too many weights", 2, 3, 7},
        {"too many rows", kMaxLabelsPerSide + 1, 1, kMaxLabelsPerSide + 1},
        {"too many columns", 1, kMaxLabelsPerSide + 1, kMaxLabelsPerSide + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssociativeMemoryClass memory;
        memory.Init();
        // An earlier memory is loaded so that a refusal which had already overwritten part of it
        // would be noticed.
        ASSERT_TRUE(memory.TakeMatrix(Contents(1, 2, {8, 9}, "old", "/old")));
        MatrixContents contents = Contents(c.rows, c.cols, std::vector<double>(c.weights, 1.0));
        EXPECT_FALSE(memory.TakeMatrix(std::move(contents)));
        // Nothing changed: still the old memory.
        EXPECT_TRUE(memory.IsMatrixLoaded());
        EXPECT_EQ(memory.GetMatrixSizeCol(), 1);
        EXPECT_EQ(memory.GetMatrixAssociativeMemory(0, 1), 9.0);
        EXPECT_EQ(memory.GetMatrixName(), "old");
    }
    AssociativeMemoryClass empty;
    empty.Init();
    EXPECT_FALSE(empty.TakeMatrix(Contents(2, 2, {1, 2, 3})));
    EXPECT_FALSE(empty.IsMatrixLoaded());
}

TEST(AssociativeMemory, TakesTheLargestSide) {
    AssociativeMemoryClass memory;
    memory.Init();
    // The limit itself is still accepted; the first refused side is one longer.
    ASSERT_TRUE(memory.TakeMatrix(Contents(1, kMaxLabelsPerSide, std::vector<double>(kMaxLabelsPerSide, 0.5))));
    EXPECT_EQ(memory.GetMatrixSizeRow(), 0);
    EXPECT_EQ(memory.GetMatrixSizeCol(), kMaxLabelsPerSide - 1);
}

TEST_F(LoadedMemory, InitialInputAlsoBecomesTheActivity) {
    memory.SetMatrixInitialInputCol(2, 0.5);
    EXPECT_EQ(memory.GetMatrixInitialInputCol(2), 0.5);
    EXPECT_EQ(memory.GetMatrixOutputCol(2), 0.5);
    memory.SetMatrixInitialInputRow(1, -0.75);
    EXPECT_EQ(memory.GetMatrixInitialInputRow(1), -0.75);
    EXPECT_EQ(memory.GetMatrixOutputRow(1), -0.75);
    // Row 0 was not addressed, so a setter that wrote more than its own element would fail here.
    EXPECT_EQ(memory.GetMatrixOutputRow(0), 0.0);
}

TEST_F(LoadedMemory, OutputChangesOnlyTheActivityAndResetRestoresIt) {
    memory.SetMatrixInitialInputRow(0, 0.8);
    memory.SetMatrixInitialInputCol(1, -0.3);
    // Inputs come before outputs here, since a later input would overwrite the activity and hide
    // the difference under test.
    memory.SetMatrixOutputRow(0, 0.1);
    memory.SetMatrixOutputRow(1, 0.9);
    memory.SetMatrixOutputCol(1, 0.4);
    EXPECT_EQ(memory.GetMatrixInitialInputRow(0), 0.8);
    EXPECT_EQ(memory.GetMatrixOutputRow(0), 0.1);
    memory.ResetIOMatrix();
    EXPECT_EQ(memory.GetMatrixOutputRow(0), 0.8);
    // Row 1 never had an initial input, so its activity goes from 0.9 back to 0. The reset copies
    // zeros too, unlike MatrixActivityHold, which leaves an activity alone where the input is 0.
    EXPECT_EQ(memory.GetMatrixOutputRow(1), 0.0);
    EXPECT_EQ(memory.GetMatrixOutputCol(1), -0.3);
    EXPECT_EQ(memory.GetMatrixInitialInputCol(1), -0.3);
}

TEST_F(LoadedMemory, ClearZeroesInputsAndActivitiesOnly) {
    memory.SetInitialInputValue(0.5);
    memory.SetMatrixInitialInputRow(1, 0.8);
    memory.SetMatrixInitialInputCol(0, 0.6);
    memory.SetMatrixOutputCol(2, -0.2);
    // A calculation runs before the clear, so the activities need not be just the values set by
    // hand.
    memory.MatrixCalculationBidirection(1, true, true, false);
    memory.ClearIOMatrix();
    for (int16_t r = 0; r < 2; ++r) {
        EXPECT_EQ(memory.GetMatrixInitialInputRow(r), 0.0);
        EXPECT_EQ(memory.GetMatrixOutputRow(r), 0.0);
    }
    for (int16_t c = 0; c < 3; ++c) {
        EXPECT_EQ(memory.GetMatrixInitialInputCol(c), 0.0);
        EXPECT_EQ(memory.GetMatrixOutputCol(c), 0.0);
    }
    EXPECT_EQ(memory.GetMatrixAssociativeMemory(1, 2), 6.0);
    EXPECT_EQ(memory.GetMatrixLabelCol(0), "c0");
    // Clearing keeps the initial input value at 0.5, while ResetAll puts it back to 1.0.
    EXPECT_EQ(memory.GetInitialInputValue(), 0.5);
}

TEST_F(LoadedMemory, ResetAllFreesTheSlotAndRestoresTheDefaultInput) {
    memory.SetInitialInputValue(0.3);
    memory.ResetAll();
    EXPECT_FALSE(memory.IsMatrixLoaded());
    EXPECT_EQ(memory.GetInitialInputValue(), 1.0);
    // After ResetAll the object must behave like one that was never loaded: these calls return
    // without effect and do not bring a matrix back.
    memory.ResetIOMatrix();
    memory.MatrixCalculationRowToCol(1, false, false, false);
    EXPECT_FALSE(memory.IsMatrixLoaded());
}

// A size of 0 means one row or one column, so it cannot serve as a test for an empty object; that
// is what IsMatrixLoaded is for. RowCount and ColumnCount give the true counts.
TEST(AssociativeMemory, OneByOneHasSizesZero) {
    AssociativeMemoryClass memory;
    memory.Init();
    ASSERT_TRUE(memory.TakeMatrix(Contents(1, 1, {2.5})));
    EXPECT_EQ(memory.GetMatrixSizeRow(), 0);
    EXPECT_EQ(memory.GetMatrixSizeCol(), 0);
    EXPECT_EQ(memory.RowCount(), 1u);
    EXPECT_EQ(memory.ColumnCount(), 1u);
}

TEST(AssociativeMemory, FileListIsKeptAsGiven) {
    AssociativeMemoryClass memory;
    memory.Init();
    memory.SetMatrixFileList({"a.txt", "b.txt"});
    ASSERT_EQ(memory.GetMatrixFileList().size(), 2u);
    EXPECT_EQ(memory.GetMatrixFileList()[1], "b.txt");
}

}  // namespace
}  // namespace bam
