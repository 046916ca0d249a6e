// Recall until stable: the textbook memories recall their partners and settle with the
// energy the outer products give, a Hopfield oscillation is a cycle, linked memories settle
// alike whatever their order, and the settings and a cancel are honoured.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include "files/save_encoding.h"
#include "files/temp_folder.h"
#include "session/query.h"
#include "session/recall_csv.h"
#include "session/session.h"
#include "support/scripted_dialogs.h"

namespace bam {
namespace {

using testing::ScriptedDialogs;
using testing::TempFolder;

// A CSV memory from its labels and weights.
std::string Csv(const std::vector<std::string>& rows, const std::vector<std::string>& cols,
                const std::vector<std::vector<double>>& weights) {
    std::string text = "x";
    for (const std::string& c : cols) text.append(",").append(c);
    text += "\r\n";
    for (size_t r = 0; r < rows.size(); ++r) {
        text += rows[r];
        for (const double w : weights[r]) text.append(",").append(std::to_string(w));
        text += "\r\n";
    }
    return text;
}

// The sum of the outer products of (1 -1 1 -1 1 -1)<->(1 1 -1 -1) and (1 1 1 -1 -1 -1)<->(1 -1 1 -1).
const std::vector<std::vector<double>> kTextbook = {{2, 0, 0, -2}, {0, -2, 2, 0}, {2, 0, 0, -2},
                                                    {-2, 0, 0, 2}, {0, 2, -2, 0}, {-2, 0, 0, 2}};
const std::vector<std::string> kRows = {"r0", "r1", "r2", "r3", "r4", "r5"};
const std::vector<std::string> kCols = {"c0", "c1", "c2", "c3"};

InferenceOptions Clamped() {
    InferenceOptions options;
    options.UseSigmoid = false;
    options.UseForceStabilityFilter = false;
    options.UseRandomTerm = false;
    return options;
}

class RecallTest : public ::testing::Test {
protected:
    RecallTest() { session.SetOptions(Clamped()); }
    void Open(const std::string& name, const std::string& csv) {
        dialogs.chooseFileAnswer(FileChoice{folder.write(name, csv), name});
        session.OpenFile();
    }
    void SetRows(const std::vector<double>& pattern) {
        for (size_t i = 0; i < pattern.size(); ++i) {
            session.Memories().Current().SetMatrixInitialInputRow(static_cast<int16_t>(i), pattern[i]);
        }
    }
    std::vector<double> Cols() const {
        std::vector<double> cols;
        for (int16_t j = 0; j <= session.Current().GetMatrixSizeCol(); ++j)
            cols.push_back(session.Current().GetMatrixOutputCol(j));
        return cols;
    }

    TempFolder folder;
    ScriptedDialogs dialogs;
    Session session{dialogs};
};

TEST_F(RecallTest, TextbookPairsRecallTheirPartnersAndSettle) {
    Open("bam.csv", Csv(kRows, kCols, kTextbook));
    struct Case {
        std::vector<double> rows, partner;
    };
    const Case cases[] = {{{1, -1, 1, -1, 1, -1}, {1, 1, -1, -1}}, {{1, 1, 1, -1, -1, -1}, {1, -1, 1, -1}}};
    for (const Case& c : cases) {
        session.ClearIOMatrix();
        SetRows(c.rows);
        session.RecallUntilStable();
        const RecallRun& run = session.LastRecall();
        EXPECT_EQ(run.end, RecallEnd::Stable);
        EXPECT_EQ(run.steps, 2);  // the first step fills the columns, the second changes nothing
        EXPECT_EQ(Cols(), c.partner);
        EXPECT_EQ(session.TotalEnergy(), -24.0);
        ASSERT_EQ(run.energies.size(), 3u);
        EXPECT_EQ(run.energies.back(), -24.0);
        EXPECT_EQ(run.energies.front(), 0.0);  // the columns start at 0
        EXPECT_EQ(run.states.size(), 3u);
        EXPECT_EQ(session.StatusText(), "安定しました: 2 回  双方向エネルギー -24.0000000");
        EXPECT_TRUE(dialogs.texts().empty());
    }
}

TEST_F(RecallTest, AHopfieldOscillationIsACycleOfTwoNotStable) {
    Open("swap.csv", Csv({"a", "b"}, {"x", "y"}, {{0, 1}, {1, 0}}));
    SetRows({1, -1});
    session.SetRecall({.pass = RecallPass::Hopfield});
    session.RecallUntilStable();
    const RecallRun& run = session.LastRecall();
    EXPECT_EQ(run.end, RecallEnd::Cycle);
    EXPECT_EQ(run.cycle, 2);
    EXPECT_EQ(run.steps, 2);
    EXPECT_EQ(session.StatusText().rfind("周期 2 で振動しています: 2 回", 0), 0u) << session.StatusText();
}

const std::string kBamNotSquare =
    "bam.csvの連想マトリクスが正方行列ではないので、ホップフィールドネットワークとして計算できません。";

// A Hopfield run beside a memory that is not square: that memory is skipped, named once for
// the whole run, and stays as it is; the square one runs.
TEST_F(RecallTest, AHopfieldRunSkipsTheMemoriesThatAreNotSquareNamingThemOnce) {
    Open("swap.csv", Csv({"a", "b"}, {"x", "y"}, {{0, 1}, {1, 0}}));
    Open("bam.csv", Csv(kRows, kCols, kTextbook));
    SetRows({1, -1, 1, -1, 1, -1});  // bam.csv, the current memory
    session.Memories().Memory(0).SetMatrixInitialInputRow(0, 1);
    session.Memories().Memory(0).SetMatrixInitialInputRow(1, -1);
    dialogs.clear();
    session.SetRecall({.pass = RecallPass::Hopfield});
    session.RecallUntilStable();
    EXPECT_EQ(session.LastRecall().end, RecallEnd::Cycle);
    EXPECT_EQ(session.LastRecall().steps, 2);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kBamNotSquare});
    EXPECT_EQ(session.Memories().Memory(0).GetMatrixOutputRow(0), 1.0);  // (1, -1), (-1, 1), (1, -1)
    EXPECT_EQ(session.Memories().Memory(0).GetMatrixOutputRow(1), -1.0);
    for (int16_t r = 0; r < 6; ++r) EXPECT_EQ(session.Current().GetMatrixOutputRow(r), r % 2 == 0 ? 1.0 : -1.0);
    EXPECT_EQ(Cols(), (std::vector<double>{0, 0, 0, 0}));

    // One step of the step command, too: the message once, the square memory moves on.
    dialogs.clear();
    session.RunInference(InferenceDirection::Hopfield);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kBamNotSquare});
    EXPECT_EQ(session.Memories().Memory(0).GetMatrixOutputRow(0), -1.0);

    // With no square memory at all there is nothing to run: the message, and nothing changes.
    ScriptedDialogs quiet;
    Session other(quiet);
    quiet.chooseFileAnswer(FileChoice{folder.write("bam.csv", Csv(kRows, kCols, kTextbook)), "bam.csv"});
    other.OpenFile();
    quiet.clear();
    other.SetRecall({.pass = RecallPass::Hopfield});
    other.RecallUntilStable();
    EXPECT_EQ(other.LastRecall().end, RecallEnd::NotSquare);
    EXPECT_EQ(quiet.texts(), std::vector<std::string>{kBamNotSquare});
}

// The energy of a Hopfield run is the Hopfield energy of the row activities,
// E = -1/2 sum_ij a_i M_ij a_j, and every place that shows it says so.
TEST_F(RecallTest, AHopfieldRunMeasuresTheHopfieldEnergy) {
    // a = (1, 1) on M = ((0, 1), (1, 0)): stable, E = -1/2 (1 + 1) = -1; the columns stay 0,
    // which would give the bidirectional energy 0.
    Open("swap.csv", Csv({"a", "b"}, {"x", "y"}, {{0, 1}, {1, 0}}));
    Open("bam.csv", Csv(kRows, kCols, kTextbook));  // not square: no Hopfield energy
    session.Memories().Memory(0).SetMatrixInitialInputRow(0, 1);
    session.Memories().Memory(0).SetMatrixInitialInputRow(1, 1);
    SetRows({1, -1, 1, -1, 1, -1});
    session.SetRecall({.pass = RecallPass::Hopfield});
    session.RecallUntilStable();
    const RecallRun& run = session.LastRecall();
    EXPECT_EQ(run.end, RecallEnd::Stable);
    EXPECT_EQ(run.pass, RecallPass::Hopfield);
    EXPECT_EQ(run.energies, (std::vector<double>{-1, -1}));
    EXPECT_EQ(session.StatusText(), "安定しました: 1 回  ホップフィールドエネルギー -1.0000000");
    EXPECT_EQ(session.MemoryEnergies(), (std::vector<std::pair<int16_t, double>>{{0, -1.0}}));
    EXPECT_EQ(session.TotalEnergy(), -1.0);
    const std::string csv = RecallCsvText(run, session.Memories());
    EXPECT_EQ(csv.substr(0, csv.find(',', csv.find(',') + 1)), "ステップ,ホップフィールドエネルギー");

    // A one-shot query says which energy its JSON holds.
    const QueryOutcome outcome = RunQuery(session, {"a=1", "b=1"});
    const std::string json = FormatJsonReply(outcome);
    EXPECT_NE(json.find("\"energy_kind\": \"hopfield\", \"energy\": -1, \"energies\": [[\"swap.csv\", -1]]}"),
              std::string::npos)
        << json;
    session.SetRecall({.pass = RecallPass::Bidirectional});
    EXPECT_NE(FormatJsonReply(RunQuery(session, {"a=1"})).find("\"energy_kind\": \"bidirectional\""),
              std::string::npos);
    EXPECT_EQ(session.MemoryEnergies().size(), 2u);  // every memory has a bidirectional energy
}

// An activity gone to NaN is never settled, whatever the bound (also an infinite one).
TEST_F(RecallTest, ANanActivityNeverCountsAsSettled) {
    // Rows +inf and -inf meet in the one column: inf - inf is NaN, and so is everything after.
    Open("nan.csv", Csv({"p", "q"}, {"c"}, {{1}, {1}}));
    session.Memories().Current().SetMatrixInitialInputRow(0, HUGE_VAL);
    session.Memories().Current().SetMatrixInitialInputRow(1, -HUGE_VAL);
    session.SetRecall({.epsilon = HUGE_VAL, .maxSteps = 5});
    session.RecallUntilStable();
    EXPECT_TRUE(std::isnan(session.Current().GetMatrixOutputCol(0)));
    EXPECT_EQ(session.LastRecall().end, RecallEnd::StepLimit);
    EXPECT_EQ(session.LastRecall().steps, 5);
    EXPECT_TRUE(std::isnan(LargestChange({0.0, NAN}, {0.0, 1.0})));
    EXPECT_TRUE(std::isnan(LargestChange({NAN, 5.0}, {NAN, 1.0})));  // a NaN first, then a number
    EXPECT_EQ(LargestChange({1.0, -2.0}, {0.5, 1.0}), 3.0);
}

TEST_F(RecallTest, LinkedMemoriesSettleAlikeWhicheverWasLoadedFirst) {
    // Two memories that share the labels b and c; the sigmoid keeps values apart from ±1.
    const std::string first = Csv({"a", "b"}, {"c", "d"}, {{0.9, -0.3}, {0.4, 0.7}});
    const std::string second = Csv({"c", "e"}, {"b", "f"}, {{0.5, 0.2}, {-0.6, 0.8}});
    auto settle = [&](bool firstFirst) {
        ScriptedDialogs quiet;
        Session other(quiet);
        InferenceOptions options;
        options.UseRandomTerm = false;
        other.SetOptions(options);
        for (const bool isFirst : {firstFirst, !firstFirst}) {
            const std::string name = isFirst ? "first.csv" : "second.csv";
            quiet.chooseFileAnswer(FileChoice{folder.write(name, isFirst ? first : second), name});
            other.OpenFile();
        }
        SetLabelInitialInput(other.Memories(), "a", 1.0);
        other.SetRecall({.epsilon = 1e-12, .maxSteps = 500});
        other.RecallUntilStable();
        EXPECT_EQ(other.LastRecall().end, RecallEnd::Stable);
        std::map<std::string, double> byName;
        const MainModule& module = other.Memories();
        for (int slot = 0; slot < 2; ++slot) {
            const AssociativeMemoryClass& m = module.Memory(slot);
            for (int16_t r = 0; r <= m.GetMatrixSizeRow(); ++r)
                byName[m.GetMatrixLabelRow(r)] = m.GetMatrixOutputRow(r);
            for (int16_t c = 0; c <= m.GetMatrixSizeCol(); ++c)
                byName[m.GetMatrixLabelCol(c)] = m.GetMatrixOutputCol(c);
        }
        return byName;
    };
    const auto a = settle(true);
    const auto b = settle(false);
    ASSERT_EQ(a.size(), 6u);
    for (const auto& [label, value] : a) EXPECT_NEAR(value, b.at(label), 1e-9) << label;
    EXPECT_NE(a.at("b"), 0.0);
}

TEST_F(RecallTest, TheStepLimitAndEpsilonAreHonouredAndCancelKeepsTheState) {
    // Without the filter the sigmoid approaches its fixed point step by step: never within
    // 1e-300 in 3 steps.
    InferenceOptions options;
    options.UseRandomTerm = false;
    options.UseForceStabilityFilter = false;
    session.SetOptions(options);
    Open("bam.csv", Csv(kRows, kCols, kTextbook));
    SetRows({1, -1, 1, -1, 1, -1});
    session.SetRecall({.epsilon = 1e-300, .maxSteps = 3});
    session.RecallUntilStable();
    EXPECT_EQ(session.LastRecall().end, RecallEnd::StepLimit);
    EXPECT_EQ(session.LastRecall().steps, 3);
    EXPECT_EQ(session.StatusText().rfind("3 回で打ち切りました", 0), 0u) << session.StatusText();

    // A generous epsilon calls the first small change settled.
    session.SetRecall({.epsilon = 10.0, .maxSteps = 3});
    session.RecallUntilStable();
    EXPECT_EQ(session.LastRecall().end, RecallEnd::Stable);
    EXPECT_EQ(session.LastRecall().steps, 1);

    // Cancel at the first progress report: the state of that step stays.
    session.SetRecall({.epsilon = 1e-300, .maxSteps = 50});
    dialogs.cancelProgressAtCall(dialogs.progressCalls + 2);  // the loads reported progress too
    const int doneBefore = dialogs.progressDoneCalls;
    session.RecallUntilStable();
    const RecallRun& run = session.LastRecall();
    EXPECT_EQ(run.end, RecallEnd::Cancelled);
    EXPECT_EQ(run.steps, 2);
    EXPECT_EQ(dialogs.progressDoneCalls, doneBefore + 1);
    ASSERT_EQ(run.states.size(), 3u);
    EXPECT_EQ(run.states.back()[6], session.Current().GetMatrixOutputCol(0));
    EXPECT_EQ(session.StatusText().rfind("中止しました: 2 回", 0), 0u);
}

// The progress a recall shows is closed however the run ends: at its end, at a cancel, and
// when the run leaves by an exception thrown while its progress is shown.
TEST_F(RecallTest, ARecallClosesItsProgressOnEveryWayOut) {
    InferenceOptions options;
    options.UseRandomTerm = false;
    options.UseForceStabilityFilter = false;
    session.SetOptions(options);
    Open("bam.csv", Csv(kRows, kCols, kTextbook));
    SetRows({1, -1, 1, -1, 1, -1});
    session.SetRecall({.epsilon = 1e-300, .maxSteps = 5});
    enum class End { StepLimit, Cancel, Exception };
    for (const End end : {End::StepLimit, End::Cancel, End::Exception}) {
        SCOPED_TRACE(static_cast<int>(end));
        const int doneBefore = dialogs.progressDoneCalls;
        const size_t describedBefore = dialogs.progressTexts.size();
        if (end == End::Cancel) dialogs.cancelProgressAtCall(dialogs.progressCalls + 2);
        if (end == End::Exception) dialogs.throwAtProgressCall(dialogs.progressCalls + 2);
        if (end == End::Exception) {
            EXPECT_THROW(session.RecallUntilStable(), ScriptedDialogs::ProgressFailure);
        } else {
            session.RecallUntilStable();
        }
        dialogs.cancelProgressAtCall(0);
        dialogs.throwAtProgressCall(0);
        EXPECT_EQ(dialogs.progressTexts.size(), describedBefore + 1);
        EXPECT_EQ(dialogs.progressDoneCalls, doneBefore + 1);
    }
}

TEST_F(RecallTest, NetworkRequestsTakeOneStepOrRecallUntilStable) {
    Open("bam.csv", Csv(kRows, kCols, kTextbook));
    const std::string request = "r0=1\r\nr1=-1\r\nr2=1\r\nr3=-1\r\nr4=1\r\nr5=-1\r\n";
    session.ExecuteNetworkCommand(request);
    EXPECT_EQ(session.LastRequestRun().steps, 1);
    EXPECT_EQ(session.LastRequestRun().end, RecallEnd::StepLimit);
    EXPECT_EQ(session.StatusText().rfind("計算時間: ", 0), 0u);  // one step keeps its own status

    session.SetNetworkUntilStable(true);
    const NetworkExchange exchange = session.ExecuteNetworkCommand(request);
    EXPECT_EQ(session.LastRequestRun().end, RecallEnd::Stable);
    EXPECT_EQ(session.LastRequestRun().steps, 2);
    EXPECT_NE(exchange.replyText.find("c2=-1\r\n"), std::string::npos) << exchange.replyText;
    EXPECT_EQ(session.StatusText().rfind("安定しました: 2 回", 0), 0u);
}

}  // namespace
}  // namespace bam

namespace bam {
namespace {

TEST_F(RecallTest, TheLastRunIsSavedAsCsvInEitherEncoding) {
    // Nothing to save before a run.
    session.SaveRecall();
    EXPECT_EQ(dialogs.texts().size(), 1u);

    Open("犬.csv", Csv({"犬", "猫"}, {"吠える"}, {{1}, {-1}}));
    session.Memories().Current().SetMatrixInitialInputRow(0, 1);
    session.RecallUntilStable();
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Cp932}) {
        const std::string path = folder.path() + (encoding == TextEncoding::Utf8 ? "/utf8.csv" : "/sjis.csv");
        dialogs.chooseSaveFileAnswer(SaveFileChoice{path, "run.csv", encoding});
        session.SaveRecall();
        EXPECT_EQ(session.StatusText(), "推論の経過を保存しました。");
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string text = RecallCsvText(session.LastRecall(), session.Memories());
        EXPECT_EQ(bytes, encoding == TextEncoding::Utf8 ? text : *files::EncodeForSave(text, TextEncoding::Cp932));
    }

    // A label Shift_JIS cannot hold refuses that encoding, naming the label.
    Open("emoji.csv", Csv({"😀"}, {"x"}, {{1}}));
    session.Memories().Current().SetMatrixInitialInputRow(0, 1);
    session.RecallUntilStable();
    dialogs.clear();
    const std::string refused = folder.path() + "/refused.csv";
    dialogs.chooseSaveFileAnswer(SaveFileChoice{refused, "refused.csv", TextEncoding::Cp932});
    session.SaveRecall();
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_NE(dialogs.texts()[0].find("😀"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(refused));
}

}  // namespace
}  // namespace bam
