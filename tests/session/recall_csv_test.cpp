// The CSV text of a recall run: a small clamped run written out in full and checked against
// values worked out by hand, the quoting of fields, the shortest number form, runs without
// states and places whose memory is gone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "files/temp_folder.h"
#include "session/recall_csv.h"

#include "core/numbers.h"
#include "files/activities_file.h"
#include "session/session.h"
#include "support/scripted_dialogs.h"

namespace bam {
namespace {

using testing::ScriptedDialogs;
using testing::TempFolder;

// Row labels "r,1" (a comma: quoted) and r2, column labels q" (a quote: quoted and doubled)
// and c; weights [0.1 0; 0 -0.5].
constexpr const char* kSmallCsv = "x,q\",c\r\n\"r,1\",0.1,0\r\nr2,0,-0.5\r\n";

class RecallCsvTest : public ::testing::Test {
protected:
    RecallCsvTest() {
        InferenceOptions options;
        options.UseSigmoid = false;
        options.UseForceStabilityFilter = false;
        options.UseRandomTerm = false;
        session.SetOptions(options);
    }

    // Opens the small memory with the rows started at (1, -1) and runs two clamped steps.
    void RunSmall() {
        ASSERT_TRUE(session.OpenFilePath(folder.write("small.csv", kSmallCsv)).IsOk());
        session.Memories().Current().SetMatrixInitialInputRow(0, 1.0);
        session.Memories().Current().SetMatrixInitialInputRow(1, -1.0);
        session.SetRecall({.epsilon = 1e-300, .maxSteps = 2});
        session.RecallUntilStable();
        ASSERT_EQ(session.LastRecall().steps, 2);
    }

    TempFolder folder;
    ScriptedDialogs dialogs;
    Session session{dialogs};
};

TEST_F(RecallCsvTest, ASmallRunIsWrittenInFull) {
    RunSmall();
    // After one pass: b = (1*0.1, -1*-0.5) = (0.1, 0.5); a = (0.1*0.1, -0.5*0.5) =
    // (0.010000000000000002, -0.25); E = -(a0*0.1*b0 + a1*-0.5*b1) = -(0.00010000000000000005 + 0.0625).
    // After two: b = (0.0010000000000000002, 0.125); a = (0.00010000000000000003, -0.0625).
    const std::string expected =
        "ステップ,双方向エネルギー,\"small.csv 行 r,1\",small.csv 行 r2,\"small.csv 列 q\"\"\",small.csv 列 c\r\n"
        "0,0,1,-1,0,0\r\n"
        "1,-0.0626,0.010000000000000002,-0.25,0.1,0.5\r\n"
        "2,-0.00390626,0.00010000000000000003,-0.0625,0.0010000000000000002,0.125\r\n";
    EXPECT_EQ(RecallCsvText(session.LastRecall(), session.Memories()), expected);
}

TEST_F(RecallCsvTest, ARunWithoutStatesHasOnlyStepAndEnergy) {
    RunSmall();
    RecallRun run = session.LastRecall();
    run.states.clear();  // as a run too large to keep its states
    EXPECT_EQ(RecallCsvText(run, session.Memories()),
              "ステップ,双方向エネルギー\r\n0,0\r\n1,-0.0626\r\n2,-0.00390626\r\n");

    // A run that ran no pass at all (a Hopfield run refused on a memory that is not square).
    EXPECT_EQ(RecallCsvText(RecallRun{}, session.Memories()), "ステップ,双方向エネルギー\r\n");
}

TEST_F(RecallCsvTest, PlacesAreNamedFromTheLoadedMemories) {
    RunSmall();
    struct Case {
        StatePlace place;
        std::string memory, label;
    };
    const Case cases[] = {
        {{0, Side::Row, 0}, "small.csv", "r,1"},
        {{0, Side::Row, 1}, "small.csv", "r2"},
        {{0, Side::Column, 0}, "small.csv", "q\""},
        {{0, Side::Column, 2}, "small.csv", ""},  // past the last column
        {{0, Side::Row, -1}, "small.csv", ""},
        {{1, Side::Row, 0}, "", ""},  // an empty slot
        {{-1, Side::Row, 0}, "", ""},
        {{kSlotCount, Side::Column, 0}, "", ""},
    };
    for (const Case& c : cases) {
        const PlaceName name = NameOfPlace(session.Memories(), c.place);
        EXPECT_EQ(name.memory, c.memory) << c.place.slot << " " << c.place.index;
        EXPECT_EQ(name.label, c.label) << c.place.slot << " " << c.place.index;
        EXPECT_EQ(name.side, c.place.side);
    }
    EXPECT_EQ(PlaceHeading({"a.csv", Side::Row, "犬"}), "a.csv 行 犬");
    EXPECT_EQ(PlaceHeading({"a.csv", Side::Column, "犬"}), "a.csv 列 犬");

    // A run kept past the close of its memory: the columns keep their places, without names
    // (the blanks around the side are kept by quotes). The session itself forgets the run.
    const RecallRun run = session.LastRecall();
    session.CloseCurrentMemory();
    EXPECT_EQ(session.LastRecall().steps, 0);
    const std::string text = RecallCsvText(run, session.Memories());
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "ステップ,双方向エネルギー,\" 行 \",\" 行 \",\" 列 \",\" 列 \"");
}

TEST(RecallCsvFields, QuotedOnlyWhenTheFieldNeedsIt) {
    struct Case {
        std::string text, field;
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a b", "a b"},
        {"犬 (animals.csv 行)", "犬 (animals.csv 行)"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"lf\n", "\"lf\n\""},
    };
    for (const Case& c : cases) EXPECT_EQ(files::QuotedCsvField(c.text), c.field) << c.text;
}

TEST(RecallCsvFields, NumbersTakeTheShortestFormThatReadsBack) {
    struct Case {
        double value;
        std::string text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {-24.0, "-24"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-7, "1e-07"},
        {-2.5e-300, "-2.5e-300"},
        {123456789012.0, "123456789012"},
        {1e21, "1e+21"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {HUGE_VAL, "inf"},
        {-HUGE_VAL, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatShortest(c.value), c.text) << c.text;
}

}  // namespace
}  // namespace bam
