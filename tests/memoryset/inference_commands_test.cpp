#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/random.h"
#include "memory_set_fixture.h"
#include "memoryset/messages.h"

namespace bam::testing {
namespace {

// Splits "計算時間: <ms> ms  推論回数: <n> 回"; false when the text has another shape.
bool ParseStatus(const std::string& text, long* ms, long* runs) {
    const std::string head = "計算時間: ", mid = " ms  推論回数: ", tail = " 回";
    if (text.rfind(head, 0) != 0) return false;
    const size_t midAt = text.find(mid, head.size());
    if (midAt == std::string::npos || text.size() < tail.size()) return false;
    if (text.compare(text.size() - tail.size(), tail.size(), tail) != 0) return false;
    const std::string msText = text.substr(head.size(), midAt - head.size());
    const std::string runText = text.substr(midAt + mid.size(), text.size() - tail.size() - midAt - mid.size());
    for (const std::string& digits : {msText, runText}) {
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    }
    *ms = std::strtol(msText.c_str(), nullptr, 10);
    *runs = std::strtol(runText.c_str(), nullptr, 10);
    return true;
}

enum class Command { RowToCol, ColToRow, Bidirection, Clear, Reset };

std::string RunCommand(MainModule& m, Command c, const InferenceOptions& options = {}) {
    switch (c) {
        case Command::RowToCol: return m.RunInference(InferenceDirection::RowToCol, options);
        case Command::ColToRow: return m.RunInference(InferenceDirection::ColToRow, options);
        case Command::Bidirection: return m.RunInference(InferenceDirection::Bidirection, options);
        case Command::Clear: return m.ClearIOMatrix();
        case Command::Reset: return m.ResetIOMatrix();
    }
    return {};
}

// A sequence of commands, with no memory loaded: the run count and the status text of each.
TEST_F(MemorySetTest, CommandsCountRunsAndReport) {
    struct Step {
        Command command;
        int runCount;        // InferenceRunCount after the command
        const char* status;  // exact text for clear and reset; nullptr: the inference form
    };
    const std::vector<Step> steps = {
        {Command::Bidirection, 1, nullptr},        {Command::Bidirection, 2, nullptr},
        {Command::RowToCol, 3, nullptr},           {Command::Clear, 0, "クリアしました。"},
        {Command::ColToRow, 1, nullptr},           {Command::Reset, 0, "リセットしました。"},
        {Command::Reset, 0, "リセットしました。"}, {Command::RowToCol, 1, nullptr},
    };
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        const std::string status = RunCommand(*module, steps[k].command);
        EXPECT_EQ(module->InferenceRunCount(), steps[k].runCount);
        if (steps[k].status) {
            EXPECT_EQ(status, steps[k].status);
        } else {
            long ms = -1, runs = -1;
            EXPECT_TRUE(ParseStatus(status, &ms, &runs)) << status;
            EXPECT_EQ(runs, steps[k].runCount);
            EXPECT_GE(ms, 0);
        }
    }
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(MemorySetTest, RunCountStopsAtItsLargestValue) {
    // The count is reached through the command itself, on one tiny memory.
    ASSERT_EQ(Load({"r"}, {"c"}), 0);
    for (int k = 1; k <= 32766; ++k) {
        module->RunInference(InferenceDirection::Bidirection, {});
        ASSERT_EQ(module->InferenceRunCount(), k);
    }
    for (const char* expected : {" ms  推論回数: 32767 回", " ms  推論回数: 32767 回"}) {
        const std::string status = module->RunInference(InferenceDirection::Bidirection, {});
        EXPECT_NE(status.find(expected), std::string::npos) << status;
        EXPECT_EQ(module->InferenceRunCount(), 32767);
    }
    EXPECT_EQ(module->ClearIOMatrix(), memoryset_messages::kCleared);
    EXPECT_EQ(module->InferenceRunCount(), 0);
}

// The passes get CalculationTime = the new run count. With no sigmoid, no filter and zero
// weights a label's new activity is exactly the random term of that time, so each run is
// compared with the term drawn from the same generator state.
TEST_F(MemorySetTest, PassesGetTheNewRunCountAsTime) {
    ASSERT_EQ(Load({"r"}, {"c"}), 0);
    InferenceOptions options;
    options.UseSigmoid = false;
    options.UseForceStabilityFilter = false;
    struct Step {
        Command command;
        int16_t time;  // the CalculationTime the pass must have used
    };
    const std::vector<Step> steps = {
        {Command::RowToCol, 1}, {Command::RowToCol, 2}, {Command::ColToRow, 3}, {Command::Clear, 0},
        {Command::RowToCol, 1}, {Command::Reset, 0},    {Command::ColToRow, 1}, {Command::ColToRow, 2},
    };
    uint64_t seed = 1000;
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        if (steps[k].time == 0) {
            RunCommand(*module, steps[k].command, options);
            continue;
        }
        SharedRandom().Seed(++seed);
        const double expected = Slot(0).RandomTerm(steps[k].time);
        SharedRandom().Seed(seed);
        RunCommand(*module, steps[k].command, options);
        const bool toCol = steps[k].command == Command::RowToCol;
        EXPECT_EQ(toCol ? Slot(0).GetMatrixOutputCol(0) : Slot(0).GetMatrixOutputRow(0), expected);
        EXPECT_NE(expected, 0.0);
    }
}

// Memories in slots 1, 2 and 5 only: every command acts on all three. Each memory is
// 1 x 1 with weight 1, its row holds the initial input 0.5.
TEST_F(MemorySetTest, CommandsActOnEveryLoadedSlot) {
    for (int k = 0; k < 6; ++k) ASSERT_EQ(Load({Numbered("r", k)}, {Numbered("c", k)}, {1.0}), k);
    for (int16_t s : {0, 3, 4}) Close(s);
    const std::vector<int> loaded = {1, 2, 5};
    for (int s : loaded) Slot(s).SetMatrixInitialInputRow(0, 0.5);
    InferenceOptions plain;
    plain.UseSigmoid = plain.UseForceStabilityFilter = plain.UseRandomTerm = false;

    struct Step {
        Command command;
        double row, col;  // every loaded memory's activities afterwards
    };
    const std::vector<Step> steps = {
        {Command::RowToCol, 0.5, 0.5}, {Command::Reset, 0.5, 0.0},       {Command::ColToRow, 0.0, 0.0},
        {Command::Reset, 0.5, 0.0},    {Command::Bidirection, 0.5, 0.5}, {Command::Clear, 0.0, 0.0},
    };
    for (size_t k = 0; k < steps.size(); ++k) {
        RunCommand(*module, steps[k].command, plain);
        for (int s : loaded) {
            SCOPED_TRACE("step " + std::to_string(k) + " slot " + std::to_string(s));
            EXPECT_EQ(Slot(s).GetMatrixOutputRow(0), steps[k].row);
            EXPECT_EQ(Slot(s).GetMatrixOutputCol(0), steps[k].col);
        }
    }
    for (int s : loaded) EXPECT_EQ(Slot(s).GetMatrixInitialInputRow(0), 0.0);  // cleared at the end
}

// After the passes: linking when its option is on, then the hold of the initial inputs.
TEST_F(MemorySetTest, LinkingThenHoldAfterThePasses) {
    // Slot 0: row "x" -> column "L"; slot 1: row "y" -> column "L". Weights 0.8 and -0.2.
    ASSERT_EQ(Load({"x"}, {"L"}, {0.8}), 0);
    ASSERT_EQ(Load({"y"}, {"L"}, {-0.2}), 1);
    struct Case {
        bool link, hold;
        double col0, col1;  // activities of the two "L" columns after a row-to-column run
    };
    const std::vector<Case> cases = {
        {false, false, 0.8, -0.2},
        {true, false, (0.8 + -0.2) / 2, (0.8 + -0.2) / 2},
        {true, true, 0.25, (0.8 + -0.2) / 2},  // slot 0's "L" has an initial input of its own
        {false, true, 0.25, -0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.link) + std::to_string(c.hold));
        module->ClearIOMatrix();
        Slot(0).SetMatrixInitialInputRow(0, 1.0);
        Slot(1).SetMatrixInitialInputRow(0, 1.0);
        if (c.hold) Slot(0).SetMatrixInitialInputCol(0, 0.25);
        InferenceOptions options;
        options.UseSigmoid = options.UseForceStabilityFilter = options.UseRandomTerm = false;
        options.DoubledLabelIdentify = c.link;
        options.HoldInitialInputValue = c.hold;
        module->RunInference(InferenceDirection::RowToCol, options);
        EXPECT_EQ(Slot(0).GetMatrixOutputCol(0), c.col0);
        EXPECT_EQ(Slot(1).GetMatrixOutputCol(0), c.col1);
        EXPECT_EQ(Slot(0).GetMatrixOutputRow(0), 1.0);  // rows keep their input as activity
    }
}

}  // namespace
}  // namespace bam::testing

namespace bam::testing {
namespace {

// A Hopfield step runs the square memories and skips the others, each named in its message
// (unless the caller has named them already).
TEST_F(MemorySetTest, AHopfieldStepSkipsTheMemoriesThatAreNotSquare) {
    ASSERT_EQ(Load({"a", "b"}, {"x", "y"}, {0, 1, 0, 0}), 0);  // square
    ASSERT_EQ(Load({"p"}, {"q", "r"}, {1, 1}), 1);             // 1 x 2
    Slot(0).SetMatrixInitialInputRow(0, 1.0);
    Slot(1).SetMatrixInitialInputRow(0, 1.0);
    InferenceOptions plain;
    plain.UseSigmoid = plain.UseForceStabilityFilter = plain.UseRandomTerm = false;
    module->RunInference(InferenceDirection::Hopfield, plain);
    EXPECT_EQ(dialogs.texts(),
              std::vector<std::string>{
                  "mの連想マトリクスが正方行列ではないので、ホップフィールドネットワークとして計算できません。"});
    EXPECT_EQ(Slot(0).GetMatrixOutputRow(0), 0.0);  // (1, 0) becomes (0, 1)
    EXPECT_EQ(Slot(0).GetMatrixOutputRow(1), 1.0);
    EXPECT_EQ(Slot(1).GetMatrixOutputRow(0), 1.0);  // unchanged
    EXPECT_EQ(Slot(1).GetMatrixOutputCol(0), 0.0);

    dialogs.clear();
    module->RunInference(InferenceDirection::Hopfield, plain, false);
    EXPECT_TRUE(dialogs.texts().empty());
    EXPECT_EQ(Slot(0).GetMatrixOutputRow(1), 0.0);  // (0, 1) becomes (0, 0)
}

}  // namespace
}  // namespace bam::testing
