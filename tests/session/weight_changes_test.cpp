// The session's changes of weights: learning leaves the memories without a pair alone and
// says how many learnt; 元に戻す puts back exactly the weights of the last learning, noise or
// normalisation; the copies keep to their budget, and a change beyond it asks first.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/random.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/weight_history.h"
#include "support/scripted_dialogs.h"

namespace bam {
namespace {

using testing::ScriptedDialogs;

// Every weight of a memory as bits, so that -0 and rounding show.
std::vector<uint64_t> WeightBits(const AssociativeMemoryClass& memory) {
    std::vector<uint64_t> bits;
    std::vector<double> buffer(memory.ColumnCount());
    for (size_t r = 0; r < memory.RowCount(); ++r) {
        const double* row = memory.ReadWeightRow(static_cast<int>(r), buffer.data());
        for (size_t c = 0; c < memory.ColumnCount(); ++c) bits.push_back(std::bit_cast<uint64_t>(row[c]));
    }
    return bits;
}

class WeightChangesTest : public ::testing::Test {
protected:
    // A memory of rows x cols weights (0.5 on the diagonal, so that noise, normalisation and
    // learning all change it; with `filled` 0.25 everywhere else, which keeps a large memory
    // dense) put in the lowest free slot and listed.
    AssociativeMemoryClass& Add(const std::string& name, size_t rows, size_t cols, bool filled = false) {
        MainModule& module = session.Memories();
        const int16_t slot = module.FindFreeMemorySlot();
        MatrixContents contents;
        for (size_t r = 0; r < rows; ++r) contents.rowLabels.push_back(name + "r" + std::to_string(r));
        for (size_t c = 0; c < cols; ++c) contents.colLabels.push_back(name + "c" + std::to_string(c));
        contents.weights.assign(rows * cols, filled ? 0.25 : 0.0);
        for (size_t i = 0; i < std::min(rows, cols); ++i) contents.weights[i * cols + i] = 0.5;
        contents.name = name;
        EXPECT_TRUE(module.Memory(slot).TakeMatrix(std::move(contents)));
        module.AddLoadedMemory(slot);
        return module.Memory(slot);
    }
    std::vector<std::vector<uint64_t>> AllBits() {
        std::vector<std::vector<uint64_t>> all;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (session.Memories().Memory(slot).IsMatrixLoaded())
                all.push_back(WeightBits(session.Memories().Memory(slot)));
        }
        return all;
    }

    ScriptedDialogs dialogs;
    Session session{dialogs};
};

// The samples' case: one click on a label and 学習 must not touch a memory that has no input,
// although 0 counts as -1 (which would add +1 to every one of its weights).
TEST_F(WeightChangesTest, LearningLeavesAMemoryWithoutAPairAsItIsAndSaysSo) {
    AssociativeMemoryClass& both = Add("both", 3, 2);
    AssociativeMemoryClass& rowsOnly = Add("rows", 2, 2);
    AssociativeMemoryClass& none = Add("none", 2, 3);
    both.SetMatrixInitialInputRow(1, 1.0);
    both.SetMatrixInitialInputCol(0, 1.0);
    rowsOnly.SetMatrixInitialInputRow(0, 1.0);  // nothing on its columns
    const auto before = AllBits();
    session.LearnCurrentPair();
    const auto after = AllBits();
    EXPECT_NE(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(both.GetMatrixAssociativeMemory(1, 0), 1.0);  // (+1)(+1)
    EXPECT_EQ(both.GetMatrixAssociativeMemory(0, 1), 1.0);  // (-1)(-1): 0 counts as -1
    EXPECT_EQ(none.GetMatrixAssociativeMemory(0, 0), 0.5);
    EXPECT_EQ(session.StatusText(),
              "1 個の連想メモリで学習し、6 個の重みを変更しました。2 個の連想メモリは変更していません。");
    EXPECT_TRUE(dialogs.log.empty());
}

// Each of the three changes is undone exactly, the last first, back to the loaded weights.
TEST_F(WeightChangesTest, UndoPutsBackEachChangeExactlyTheLastFirst) {
    AssociativeMemoryClass& a = Add("a", 4, 3);
    Add("b", 3, 3);
    a.SetMatrixInitialInputRow(0, 1.0);
    a.SetMatrixInitialInputCol(2, -0.25);
    SharedRandom().Seed(11);
    std::vector<std::vector<std::vector<uint64_t>>> states = {AllBits()};
    const std::vector<void (Session::*)()> changes = {&Session::LearnCurrentPair, &Session::AddNoise,
                                                      &Session::Normalize, &Session::AddNoise};
    for (auto change : changes) {
        (session.*change)();
        states.push_back(AllBits());
        ASSERT_NE(states.back(), states[states.size() - 2]);
    }
    EXPECT_EQ(session.UndoHistory().Count(), changes.size());
    for (size_t k = changes.size(); k > 0; --k) {
        session.Undo();
        EXPECT_EQ(AllBits(), states[k - 1]) << "undo " << changes.size() - k + 1;
        // Noise and normalisation changed both memories; the learning only the one with a pair.
        EXPECT_EQ(session.StatusText(),
                  k == 1 ? "1 個の連想メモリの重みを元に戻しました。" : "2 個の連想メモリの重みを元に戻しました。");
    }
    session.Undo();
    EXPECT_EQ(session.StatusText(), session_messages::kNothingToUndo);
    EXPECT_EQ(AllBits(), states[0]);
    EXPECT_TRUE(dialogs.log.empty());
}

// The copies keep to the budget: the oldest change goes first; a change whose copies alone
// exceed it asks, No by default, and a Yes runs it and forgets the history.
TEST_F(WeightChangesTest, TheCopiesKeepToTheirBudgetAndABiggerChangeAsksFirst) {
    AssociativeMemoryClass& a = Add("a", 4, 4);  // 128 bytes dense
    session.SetUndoBudget(300);                  // room for two copies
    SharedRandom().Seed(12);
    const auto loaded = AllBits();
    session.AddNoise();
    const auto once = AllBits();
    session.AddNoise();
    session.AddNoise();
    EXPECT_EQ(session.UndoHistory().Count(), 2u);
    EXPECT_LE(session.UndoHistory().Bytes(), 300u);
    session.Undo();
    session.Undo();
    EXPECT_EQ(AllBits(), once);  // the first noise was forgotten
    session.Undo();
    EXPECT_EQ(AllBits(), once);
    EXPECT_NE(once, loaded);

    session.AddNoise();
    session.SetUndoBudget(100);  // the change now kept no longer fits: forgotten
    EXPECT_EQ(session.UndoHistory().Count(), 0u);
    const auto beforeQuestion = AllBits();
    const std::string question = session_messages::CannotUndoQuestion("128 B", "100 B");
    dialogs.answerNo();
    session.AddNoise();
    ASSERT_EQ(dialogs.log.size(), 1u);
    EXPECT_EQ(dialogs.log[0].text, question);
    EXPECT_TRUE(dialogs.log[0].defaultNo);
    EXPECT_EQ(AllBits(), beforeQuestion);  // No: nothing changed

    a.SetMatrixInitialInputRow(0, 1.0);
    a.SetMatrixInitialInputCol(0, 1.0);
    dialogs.answerYes();
    session.LearnCurrentPair();
    EXPECT_EQ(dialogs.log.size(), 2u);
    EXPECT_TRUE(dialogs.log[1].defaultNo);
    EXPECT_NE(AllBits(), beforeQuestion);
    session.Undo();
    EXPECT_EQ(session.StatusText(), session_messages::kNothingToUndo);
}

// Opening or closing a memory forgets the history: its copies name slots.
TEST_F(WeightChangesTest, ClosingAMemoryForgetsTheHistory) {
    Add("a", 2, 2);
    Add("b", 2, 2);
    session.AddNoise();
    EXPECT_EQ(session.UndoHistory().Count(), 1u);
    session.SelectListRow(1);
    session.CloseCurrentMemory();
    EXPECT_EQ(session.UndoHistory().Count(), 0u);
}

// A cancel of a large learning puts every memory back, those learnt before it included:
// a compressed memory being turned dense, and a dense one learning in place.
TEST_F(WeightChangesTest, ACancelledLearningLeavesEveryWeightAsItWas) {
    AssociativeMemoryClass& small = Add("small", 2, 2);
    for (const bool dense : {false, true}) {
        SCOPED_TRACE(dense ? "dense" : "compressed");
        AssociativeMemoryClass& large = Add(dense ? "dense" : "sparse", 4100, 4100, dense);  // shows progress
        ASSERT_EQ(large.IsSparse(), !dense);
        for (AssociativeMemoryClass* m : {&small, &large}) {
            m->SetMatrixInitialInputRow(0, 1.0);
            m->SetMatrixInitialInputCol(1, 1.0);
        }
        const auto before = AllBits();
        const int doneBefore = dialogs.progressDoneCalls;
        dialogs.cancelProgressAtCall(dialogs.progressCalls + 3);  // about 5 % through the large one
        session.LearnCurrentPair();
        EXPECT_EQ(session.StatusText(), session_messages::kLearnCancelled);
        EXPECT_EQ(AllBits(), before);
        EXPECT_EQ(large.IsSparse(), !dense);
        EXPECT_EQ(dialogs.progressDoneCalls, doneBefore + 1);
        EXPECT_EQ(session.UndoHistory().Count(), 0u);
        EXPECT_TRUE(dialogs.log.empty());  // 134 MB dense: nothing to ask
        dialogs.cancelProgressAtCall(0);
        large.ClearIOMatrix();
    }
}

}  // namespace
}  // namespace bam
