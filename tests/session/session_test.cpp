// The session: commands tell one change each, loads are marked while they run, and the
// memory list, the current memory and the selected row never disagree.
#include "session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/system_error_text.h"
#include "core/utf8.h"
#include "files/messages.h"
#include "files/save_test_support.h"
#include "files/temp_folder.h"
#include "memoryset/messages.h"
#include "session/messages.h"
#include "support/scripted_dialogs.h"

namespace bam {
namespace {

using testing::ScriptedDialogs;
using testing::TempFolder;

// Records what the session tells, and whether a load was under way when a question came.
class RecordingObserver : public SessionObserver {
public:
    void SessionChanged(const SessionChange& change) override { changes.push_back(change); }
    void LoadStarted() override { events.push_back("start"); }
    void LoadEnded() override { events.push_back("end"); }
    std::vector<SessionChange> changes;
    std::vector<std::string> events;
};

// A memory named by its file, with row labels <name>r0.. and column labels <name>c0..
std::string Csv(const std::string& prefix, int rows, int cols) {
    std::string text = "x";
    for (int c = 0; c < cols; ++c) text.append(",").append(prefix).append("c").append(std::to_string(c));
    text += "\r\n";
    for (int r = 0; r < rows; ++r) {
        text.append(prefix).append("r").append(std::to_string(r));
        for (int c = 0; c < cols; ++c) text += (r + c) % 2 ? ",0.5" : ",-0.25";
        text += "\r\n";
    }
    return text;
}

class SessionTest : public ::testing::Test {
protected:
    SessionTest() { session.SetObserver(&observer); }

    // Writes a memory file and opens it through the open-file command.
    void Open(const std::string& name, int rows = 2, int cols = 3) {
        const std::string path = folder.write(name, Csv(name.substr(0, 1), rows, cols));
        dialogs.chooseFileAnswer(FileChoice{path, name});
        session.OpenFile();
    }
    // The names of the listed memories, in list order.
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (int row = 1; row <= session.LoadedMemoryCount(); ++row) {
            names.push_back(session.Memories().Memory(session.SlotOfListRow(row)).GetMatrixName());
        }
        return names;
    }

    TempFolder folder;
    ScriptedDialogs dialogs;
    Session session{dialogs};
    RecordingObserver observer;
};

TEST_F(SessionTest, EveryCommandTellsOneChangeWithWhatItChanged) {
    // An open tells its selection as it happens, then the rest at its end.
    Open("a.csv");
    ASSERT_EQ(observer.changes.size(), 2u);
    EXPECT_TRUE(observer.changes[0].memoryList);
    EXPECT_TRUE(observer.changes[1].currentMemory);
    EXPECT_EQ(session.StatusText(), "選択中の連想マトリクスは「a.csv」です。");

    struct Case {
        const char* name;
        void (*run)(Session&);
        bool activities, activitiesAlways, weights;
    };
    const Case cases[] = {
        {"bidirectional", [](Session& s) { s.RunInference(InferenceDirection::Bidirection); }, true, false, false},
        {"clear", [](Session& s) { s.ClearIOMatrix(); }, false, true, false},
        {"reset", [](Session& s) { s.ResetIOMatrix(); }, false, true, false},
        {"noise", [](Session& s) { s.AddNoise(); }, false, false, true},
        {"normalise", [](Session& s) { s.Normalize(); }, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        observer.changes.clear();
        c.run(session);
        ASSERT_EQ(observer.changes.size(), 1u);
        EXPECT_EQ(observer.changes[0].activities, c.activities);
        EXPECT_EQ(observer.changes[0].activitiesAlways, c.activitiesAlways);
        EXPECT_EQ(observer.changes[0].weights, c.weights);
        EXPECT_FALSE(observer.changes[0].memoryList);
    }
}

TEST_F(SessionTest, ANetworkRequestIsOneChangeAndUsesTheSessionOptions) {
    Open("a.csv");
    InferenceOptions options;
    options.UseRandomTerm = false;
    options.UseSigmoid = false;
    session.SetOptions(options);
    observer.changes.clear();

    const NetworkExchange exchange = session.ExecuteNetworkCommand("ar0=1\r\n");
    // The one change goes back with the exchange, for whoever sends the reply to show.
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_TRUE(exchange.change.status);
    EXPECT_TRUE(exchange.change.activitiesAlways);
    EXPECT_TRUE(exchange.change.request);
    // Clamped, no random term: row 0 of the memory (-0.25, 0.5, -0.25) becomes the columns'
    // activities, so ac1 = 0.5 stands out in the reply.
    EXPECT_EQ(exchange.replyText.substr(0, 7), "ar0=1\r\n");
    EXPECT_NE(exchange.replyText.find("ac1="), std::string::npos);
    EXPECT_NE(session.StatusText().find("推論回数: 1 回"), std::string::npos);
}

TEST_F(SessionTest, ALoadIsMarkedWhileItAsksAndTheMarkIsToldOnce) {
    // 102 rows bring the size question, asked while the load is under way.
    const std::string path = folder.write("big.csv", Csv("b", 102, 2));
    dialogs.chooseFileAnswer(FileChoice{path, "big.csv"});
    bool loadingWhenAsked = false;
    struct AskingDialogs : ScriptedDialogs {
        Session* session = nullptr;
        bool* loading = nullptr;
        bool AskYesNo(const std::string&, MessageIcon) override {
            *loading = session->Loading();
            return true;
        }
    } asking;
    Session other(asking);
    asking.session = &other;
    asking.loading = &loadingWhenAsked;
    RecordingObserver watcher;
    other.SetObserver(&watcher);
    asking.chooseFileAnswer(FileChoice{path, "big.csv"});
    other.OpenFile();

    EXPECT_TRUE(loadingWhenAsked);
    EXPECT_FALSE(other.Loading());
    EXPECT_EQ(watcher.events, (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(other.LoadedMemoryCount(), 1);

    // The start-up load, with its several loads, is one marked stretch as well.
    folder.write("words/a.csv", Csv("a", 2, 2));
    folder.write("words/b.csv", Csv("b", 2, 2));
    observer.events.clear();
    session.LoadStartupMemories(folder.path() + "/words");
    EXPECT_EQ(observer.events, (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.csv", "b.csv"}));
}

// With every slot taken, each way in says so once, from the session, and asks nothing more.
TEST_F(SessionTest, WithEverySlotTakenEveryWayInSaysSoAndAsksNothing) {
    const double weight = 1.0;
    for (int k = 0; k < kSlotCount; ++k) {
        ASSERT_EQ(session.AddMemory({"r"}, {"c"}, &weight, "m" + std::to_string(k)), k);
    }
    ASSERT_TRUE(dialogs.log.empty());
    const std::vector<std::string> full{memoryset_messages::kNoFreeSlot};
    EXPECT_EQ(session.AddMemory({"r"}, {"c"}, &weight, "late"), -1);
    EXPECT_EQ(dialogs.texts(), full);
    // Refused before its weights are read: a buffer that cannot be read is never touched.
    dialogs.clear();
    EXPECT_EQ(session.AddMemory({"r"}, {"c"}, nullptr, "late"), -1);
    EXPECT_EQ(dialogs.texts(), full);
    for (const auto& open : {+[](Session& s) { return s.OpenFile(); }, +[](Session& s) { return s.OpenDirectory(); },
                             +[](Session& s) { return s.OpenPairFile(); }}) {
        dialogs.clear();
        const Outcome outcome = open(session);
        EXPECT_TRUE(outcome.IsFailed());
        EXPECT_EQ(dialogs.texts(), full);
        EXPECT_EQ(dialogs.log.size(), 1u);  // no chooser
    }
    EXPECT_EQ(session.LoadedMemoryCount(), kSlotCount);
}

// A folder that fails to load shows its own message, then the folder's failure message; the
// user's cancel of the choice or No to the size question shows nothing. Nothing is loaded.
TEST_F(SessionTest, AFolderLoadThatFailsOrIsCancelledSaysSoAndChangesNothing) {
    folder.makeFolder("empty");
    std::string words;
    for (int w = 0; w < 102; ++w) words += "w" + std::to_string(w) + "\n";
    folder.write("large/a.txt", words);
    folder.write("large/b.txt", words);
    const struct {
        const char* name;
        std::optional<FolderChoice> choice;
        std::vector<bool> answers;  // to the questions, in order
        bool cancelled;
        std::vector<std::string> shown;
    } cases[] = {
        {"a cancelled choice", std::nullopt, {}, true, {session_messages::kDirectoryLoadFailed}},
        {"No to the size question",
         FolderChoice{folder.path() + "/large", "large"},
         {true, false},
         true,
         {files_messages::kSquareQuestion, files_messages::kTooLarge, session_messages::kDirectoryLoadFailed}},
        {"no word file",
         FolderChoice{folder.path() + "/empty", "empty"},
         {},
         false,
         {files_messages::kNoWordFiles, session_messages::kDirectoryLoadFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        observer.events.clear();
        dialogs.chooseFolderAnswer(c.choice);
        for (const bool yes : c.answers) yes ? dialogs.answerYes() : dialogs.answerNo();
        const Outcome outcome = session.OpenDirectory();
        EXPECT_EQ(outcome.IsCancelled(), c.cancelled);
        EXPECT_EQ(outcome.IsFailed(), !c.cancelled);
        EXPECT_EQ(dialogs.texts(), c.shown);
        EXPECT_EQ(session.LoadedMemoryCount(), 0);
        EXPECT_EQ(observer.events, (std::vector<std::string>{"start", "end"}));
        EXPECT_TRUE(dialogs.allAnswersUsed());
    }
}

// Random selections (listed rows, the heading, empty rows), loads and closes against a model
// of the list: the list always holds exactly the loaded memories, the selected row always
// holds the current memory, and a close always removes that memory.
TEST_F(SessionTest, SelectionsLoadsAndClosesKeepListAndCurrentMemoryInStep) {
    std::mt19937 random(20261220);
    std::vector<std::string> model;
    int next = 0;
    for (int step = 0; step < 400; ++step) {
        const int action = static_cast<int>(random() % 4);
        if (action == 0 && model.size() < 12) {
            std::string name = "m";
            name.append(std::to_string(next++)).append(".csv");
            Open(name, 1 + static_cast<int>(random() % 3), 1 + static_cast<int>(random() % 3));
            model.push_back(name);
        } else if (action == 1) {
            const int row = static_cast<int>(random() % 16);  // 0: the heading; past the list: empty
            session.SelectListRow(row);
        } else if (action == 2 && !model.empty()) {
            const std::string closing = session.Current().GetMatrixName();
            session.CloseCurrentMemory();
            model.erase(std::find(model.begin(), model.end(), closing));
        }
        ASSERT_EQ(Listed(), model) << "step " << step;
        int loaded = 0;
        for (int slot = 0; slot < kSlotCount; ++slot) loaded += session.Memories().Memory(slot).IsMatrixLoaded();
        ASSERT_EQ(loaded, static_cast<int>(model.size())) << "step " << step;
        if (!model.empty()) {
            ASSERT_EQ(session.SlotOfListRow(session.SelectedListRow()), session.CurrentMemory()) << "step " << step;
        }
    }
}

TEST_F(SessionTest, ClickingALabelTogglesItsInitialInput) {
    Open("a.csv");
    const AssociativeMemoryClass& memory = session.Current();
    struct Case {
        double before;
        bool answer;  // to the question, when it is asked
        double after;
        bool asks;
    };
    const Case cases[] = {
        {0.0, false, 1.0, false}, {1.0, false, 0.0, false}, {0.3, false, 0.3, true},
        {0.3, true, 0.0, true},   {-1.0, true, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        session.Memories().Current().SetMatrixInitialInputCol(1, c.before);
        dialogs.clear();
        if (c.asks) c.answer ? dialogs.answerYes() : dialogs.answerNo();
        session.ToggleInitialInput(Side::Column, 1);
        EXPECT_EQ(memory.GetMatrixInitialInputCol(1), c.after);
        EXPECT_EQ(memory.GetMatrixOutputCol(1), c.after);
        EXPECT_EQ(dialogs.log.size(), c.asks ? 1u : 0u);
    }
    // A label past the memory's side does nothing.
    dialogs.clear();
    session.ToggleInitialInput(Side::Row, 2);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(SessionTest, TogglingALabelOfAnyMemoryFollowsTheClickRuleOnThatMemoryOnly) {
    Open("a.csv");
    Open("b.csv");  // current: the toggles below go to a.csv's slot all the same
    const int other = session.SlotOfListRow(1);
    ASSERT_NE(other, session.CurrentMemory());
    AssociativeMemoryClass& target = session.Memories().Memory(other);
    const AssociativeMemoryClass& current = session.Current();
    struct Case {
        Side side;
        double before;
        bool answer;  // to the question, when it is asked
        double after;
        bool asks;
    };
    const Case cases[] = {
        {Side::Row, 0.0, false, 1.0, false},    {Side::Row, 1.0, false, 0.0, false},
        {Side::Column, 0.3, false, 0.3, true},  {Side::Column, 0.3, true, 0.0, true},
        {Side::Column, 0.0, false, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.side == Side::Row ? "row " : "col ") << c.before);
        if (c.side == Side::Row) {
            target.SetMatrixInitialInputRow(1, c.before);
        } else {
            target.SetMatrixInitialInputCol(2, c.before);
        }
        dialogs.clear();
        observer.changes.clear();
        if (c.asks) c.answer ? dialogs.answerYes() : dialogs.answerNo();
        const int index = c.side == Side::Row ? 1 : 2;
        session.ToggleInitialInputOf(other, c.side, index);
        const double input =
            c.side == Side::Row ? target.GetMatrixInitialInputRow(1) : target.GetMatrixInitialInputCol(2);
        const double activity = c.side == Side::Row ? target.GetMatrixOutputRow(1) : target.GetMatrixOutputCol(2);
        EXPECT_EQ(input, c.after);
        EXPECT_EQ(activity, c.after);
        EXPECT_EQ(dialogs.log.size(), c.asks ? 1u : 0u);
        ASSERT_EQ(observer.changes.size(), 1u);
        EXPECT_TRUE(observer.changes[0].activitiesAlways);
        // The same places of the current memory keep their 0.
        EXPECT_EQ(current.GetMatrixInitialInputRow(1), 0.0);
        EXPECT_EQ(current.GetMatrixInitialInputCol(2), 0.0);
    }
    // Empty slots, slots out of range and labels past a side do nothing and tell nothing.
    const int empty = session.Memories().FindFreeMemorySlot();
    struct Nothing {
        int slot;
        Side side;
        int index;
    };
    const Nothing nothing[] = {{empty, Side::Row, 0}, {-1, Side::Row, 0},       {256, Side::Column, 0},
                               {other, Side::Row, 2}, {other, Side::Column, 3}, {other, Side::Column, -1}};
    for (const Nothing& n : nothing) {
        SCOPED_TRACE(::testing::Message() << n.slot << " " << n.index);
        observer.changes.clear();
        session.ToggleInitialInputOf(n.slot, n.side, n.index);
        EXPECT_TRUE(observer.changes.empty());
    }
}

TEST_F(SessionTest, TypingAnInitialInputReadsItLeniently) {
    Open("a.csv");
    const AssociativeMemoryClass& memory = session.Current();
    session.Memories().Current().SetMatrixInitialInputRow(0, 0.123456789);
    // In order: the default text is the value as the grid shows it; an empty answer (also
    // Cancel) changes nothing.
    struct Case {
        const char* typed;
        const char* shown;
        double value;
    };
    const Case cases[] = {
        {"0.25", "0.1234568", 0.25}, {"abc", "0.2500000", 0.0}, {"0.5abc", "0.0000000", 0.5}, {"", "0.5000000", 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.clear();
        dialogs.answerText(c.typed);
        session.TypeInitialInput(Side::Row, 0);
        ASSERT_EQ(dialogs.log.size(), 1u);
        EXPECT_EQ(dialogs.log[0].defaultText, c.shown);
        EXPECT_EQ(memory.GetMatrixInitialInputRow(0), c.value);
        EXPECT_EQ(memory.GetMatrixOutputRow(0), c.value);
    }
}

TEST_F(SessionTest, ClickingALabelByNameTogglesEveryPlaceAsItsFirstPlaceSays) {
    // dog: row of c.csv and column of b.csv. c.csv is loaded last but into slot 0 (a.csv left
    // it), so the registry lists b's place first while c's is the first place.
    const auto openCsv = [this](const std::string& name, const std::string& text) {
        dialogs.chooseFileAnswer(FileChoice{folder.write(name, text), name});
        session.OpenFile();
    };
    openCsv("a.csv", "x,y\r\nz,1\r\n");
    openCsv("b.csv", "x,dog,fur\r\nbone,1,0\r\n");
    session.SelectListRow(1);
    session.CloseCurrentMemory();
    openCsv("c.csv", "x,bark\r\ndog,1\r\ncat,0\r\n");
    ASSERT_EQ(session.Memories().Memory(0).GetMatrixName(), "c.csv");
    AssociativeMemoryClass& c = session.Memories().Memory(0);
    AssociativeMemoryClass& b = session.Memories().Memory(1);
    b.SetInitialInputValue(0.5);  // each place toggles to its own memory's default

    struct Case {
        const char* name;
        double first, other;  // initial inputs before: c's dog (the first place), b's dog
        int answer;           // to the question: -1 not asked, 0 No, 1 Yes
        double firstAfter, otherAfter;
    };
    const Case cases[] = {
        {"both 0: each to its default", 0.0, 0.0, -1, 1.0, 0.5},
        {"the first at its default: all 0", 1.0, 0.3, -1, 0.0, 0.0},
        {"the first at 0: all to their defaults", 0.0, 0.3, -1, 1.0, 0.5},
        {"the first at another value, No", 0.3, 1.0, 0, 0.3, 1.0},
        {"the first at another value, Yes", 0.3, 1.0, 1, 0.0, 0.0},
        {"the other's default does not decide", 0.5, 0.0, 0, 0.5, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.SetMatrixInitialInputRow(0, k.first);
        b.SetMatrixInitialInputCol(0, k.other);
        dialogs.clear();
        if (k.answer == 1) dialogs.answerYes();
        if (k.answer == 0) dialogs.answerNo();
        observer.changes.clear();
        session.ToggleInitialInputByName("dog");
        EXPECT_EQ(c.GetMatrixInitialInputRow(0), k.firstAfter);
        EXPECT_EQ(c.GetMatrixOutputRow(0), k.firstAfter);
        EXPECT_EQ(b.GetMatrixInitialInputCol(0), k.otherAfter);
        EXPECT_EQ(b.GetMatrixOutputCol(0), k.otherAfter);
        ASSERT_EQ(dialogs.log.size(), k.answer < 0 ? 0u : 1u);
        if (k.answer >= 0) {
            EXPECT_EQ(dialogs.log[0].text, "値を初期化しますか？");
        }
        ASSERT_EQ(observer.changes.size(), 1u);
        EXPECT_TRUE(observer.changes[0].activitiesAlways);
        // Labels of other names are left alone.
        EXPECT_EQ(c.GetMatrixInitialInputRow(1), 0.0);
        EXPECT_EQ(b.GetMatrixInitialInputCol(1), 0.0);
    }

    // A name no memory holds (names compare exactly) changes nothing and tells nothing.
    dialogs.clear();
    observer.changes.clear();
    c.SetMatrixInitialInputRow(0, 0.0);
    session.ToggleInitialInputByName("Dog");
    EXPECT_EQ(c.GetMatrixInitialInputRow(0), 0.0);
    EXPECT_TRUE(dialogs.log.empty());
    EXPECT_TRUE(observer.changes.empty());
}

}  // namespace
}  // namespace bam

namespace bam {
namespace {

using testing::ScriptedDialogs;
using testing::TempFolder;

// Saving, learning and pair files through the session's commands.
class SessionFilesTest : public ::testing::Test {
protected:
    SessionFilesTest() { session.SetObserver(&observer); }
    TempFolder folder;
    ScriptedDialogs dialogs;
    Session session{dialogs};
    RecordingObserver observer;
};

TEST_F(SessionFilesTest, APairFileBecomesAMemoryAndLearningAddsTheOuterProduct) {
    const std::string pairs = folder.write("pairs.csv",
                                           "x1,x2,x3,x4,x5,x6,,y1,y2,y3,y4\r\n"
                                           "1,-1,1,-1,1,-1,,1,1,-1,-1\r\n");
    dialogs.chooseFileAnswer(FileChoice{pairs, "pairs.csv"});
    session.OpenPairFile();
    ASSERT_EQ(session.LoadedMemoryCount(), 1);
    EXPECT_EQ(session.Current().GetMatrixName(), "pairs.csv");

    // The second textbook pair, given as binary inputs: 0 counts as -1.
    const double rows[6] = {1, 1, 1, 0, 0, 0};
    const double cols[4] = {1, 0, 1, 0};
    for (int16_t i = 0; i < 6; ++i) session.Memories().Current().SetMatrixInitialInputRow(i, rows[i]);
    for (int16_t j = 0; j < 4; ++j) session.Memories().Current().SetMatrixInitialInputCol(j, cols[j]);
    observer.changes.clear();
    session.LearnCurrentPair();
    EXPECT_EQ(session.StatusText(),
              "1 個の連想メモリで学習し、24 個の重みを変更しました。0 個の連想メモリは変更していません。");
    ASSERT_EQ(observer.changes.size(), 1u);
    EXPECT_TRUE(observer.changes[0].weights);
    const double expected[6][4] = {{2, 0, 0, -2}, {0, -2, 2, 0}, {2, 0, 0, -2},
                                   {-2, 0, 0, 2}, {0, 2, -2, 0}, {-2, 0, 0, 2}};
    for (int16_t i = 0; i < 6; ++i) {
        for (int16_t j = 0; j < 4; ++j) EXPECT_EQ(session.Current().GetMatrixAssociativeMemory(i, j), expected[i][j]);
    }
}

TEST_F(SessionFilesTest, ASavedMemoryIsListedUnderItsNewNameAndLoadsBack) {
    const std::string path = folder.write("a.csv", "x,c0,c1\r\nr0,0.1,-2\r\nr1,5e-324,3\r\n");
    dialogs.chooseFileAnswer(FileChoice{path, "a.csv"});
    session.OpenFile();
    const std::string saved = folder.path() + "/kept.csv";
    dialogs.chooseSaveFileAnswer(SaveFileChoice{saved, "kept.csv", TextEncoding::Utf8});
    observer.changes.clear();
    session.SaveCurrentMemory();
    EXPECT_EQ(session.StatusText(), "連想メモリファイルに保存しました。");
    EXPECT_EQ(session.Current().GetMatrixName(), "kept.csv");
    EXPECT_EQ(session.Current().GetMatrixPath(), saved);
    ASSERT_EQ(observer.changes.size(), 1u);
    EXPECT_TRUE(observer.changes[0].memoryList);

    ASSERT_TRUE(session.OpenFilePath(saved).IsOk());
    const AssociativeMemoryClass& back = session.Current();
    EXPECT_EQ(back.GetMatrixAssociativeMemory(1, 0), 5e-324);
    EXPECT_EQ(back.GetMatrixAssociativeMemory(0, 0), 0.1);

    // A cancelled choice saves nothing and says nothing.
    dialogs.clear();
    dialogs.chooseSaveFileAnswer(std::nullopt);
    session.SaveCurrentMemory();
    EXPECT_TRUE(dialogs.texts().empty());
    EXPECT_EQ(session.StatusText(), "選択中の連想マトリクスは「kept.csv」です。");
}

// The command line's learning: a pair file's memory saved as a CSV memory file, which loads
// back as the pair file does. Each step's messages are shown as it ends: the load's failure or
// its warning before the save, then the save's refusal; a file is written only when it is ok.
TEST_F(SessionFilesTest, LearningWritesAMemoryFileAndShowsEachStepsMessages) {
    const std::string pairs = folder.write("pairs.csv", "犬,猫,鳥,,毛,羽\r\n1,-1,-1,,1,-1\r\n-1,-1,1,,-1,1\r\n");
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Cp932}) {
        SCOPED_TRACE(encoding == TextEncoding::Utf8 ? "UTF-8" : "Shift_JIS");
        const std::string output = folder.path() + (encoding == TextEncoding::Utf8 ? "/utf8.csv" : "/sjis.csv");
        dialogs.clear();
        ASSERT_TRUE(session.LearnPairFile(pairs, output, encoding).IsOk()) << ::testing::PrintToString(dialogs.texts());
        EXPECT_TRUE(dialogs.log.empty());
        EXPECT_EQ(session.LoadedMemoryCount(), 0);  // no slot is taken
        EXPECT_EQ(IsValidUtf8(testing::FileBytes(output)), encoding == TextEncoding::Utf8);
        ASSERT_TRUE(session.OpenFilePath(output).IsOk());
        const AssociativeMemoryClass& memory = session.Current();
        EXPECT_EQ(memory.GetMatrixLabelRow(2), "鳥");
        EXPECT_EQ(memory.GetMatrixLabelCol(1), "羽");
        const double weights[3][2] = {{2, -2}, {0, 0}, {-2, 2}};
        for (int16_t r = 0; r < 3; ++r) {
            for (int16_t c = 0; c < 2; ++c) EXPECT_EQ(memory.GetMatrixAssociativeMemory(r, c), weights[r][c]);
        }
        session.CloseCurrentMemory();
    }

    const std::string general = files_messages::kReadFailedPrefix;
    const std::string duplicate = folder.write("duplicate.csv", "a,b,a,,c\r\n");
    const std::string emoji = folder.write("emoji.csv", "😀,,b\r\n1,,1\r\n");
    const std::string many = folder.write("many.csv", "a,,b\r\n1,,1\r\n-1,,-1\r\n");
    const struct {
        std::string pairs;
        TextEncoding encoding;
        bool written;
        std::vector<std::string> shown;
    } cases[] = {
        {duplicate, TextEncoding::Utf8, false, {files_messages::kDuplicateRowLabel, general + duplicate}},
        {emoji, TextEncoding::Cp932, false, {files_messages::NotInCp932("😀")}},
        {many, TextEncoding::Utf8, true, {files_messages::PairCapacityWarning(2, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pairs);
        dialogs.clear();
        const std::string output = folder.path() + "/out.csv";
        std::filesystem::remove(output);
        EXPECT_EQ(session.LearnPairFile(c.pairs, output, c.encoding).IsOk(), c.written);
        EXPECT_EQ(dialogs.texts(), c.shown);
        EXPECT_EQ(std::filesystem::exists(output), c.written);
    }
}

// The session shows what a save gives back, and gives the same outcome to its caller: a
// refusal or a failed write in one error box, the status line unchanged; a cancel in silence.
TEST_F(SessionFilesTest, TheSaveCommandsShowTheirFailuresAndNothingForACancel) {
    const std::string memory = folder.write("m.csv", "x,😀\r\nr,1\r\n");
    ASSERT_TRUE(session.OpenFilePath(memory).IsOk());
    const std::string missing = folder.path() + "/missing/out.csv";
    const struct {
        const char* name;
        std::function<Outcome(Session&)> save;
        std::optional<SaveFileChoice> choice;
        std::vector<std::string> shown;
    } cases[] = {
        {"a memory Shift_JIS cannot hold",
         [](Session& s) { return s.SaveCurrentMemory(); },
         SaveFileChoice{folder.path() + "/sjis.csv", "sjis.csv", TextEncoding::Cp932},
         {files_messages::NotInCp932("😀")}},
        {"a memory to a missing folder",
         [](Session& s) { return s.SaveCurrentMemory(); },
         SaveFileChoice{missing, "out.csv", TextEncoding::Utf8},
         {files_messages::SaveFailed(missing, SystemErrorText(ENOENT))}},
        {"activities to a missing folder",
         [](Session& s) { return s.SaveActivities(); },
         SaveFileChoice{missing, "out.csv", TextEncoding::Utf8},
         {files_messages::SaveFailed(missing, SystemErrorText(ENOENT))}},
        {"a cancelled memory save", [](Session& s) { return s.SaveCurrentMemory(); }, std::nullopt, {}},
        {"a cancelled activities save", [](Session& s) { return s.SaveActivities(); }, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        dialogs.chooseSaveFileAnswer(c.choice);
        const std::string status = session.StatusText();
        const Outcome outcome = c.save(session);
        EXPECT_EQ(outcome.IsCancelled(), !c.choice.has_value());
        EXPECT_EQ(outcome.IsFailed(), c.choice.has_value());
        EXPECT_EQ(outcome.Messages(), c.shown);
        EXPECT_EQ(dialogs.texts(), c.shown);
        EXPECT_EQ(session.StatusText(), status);
        EXPECT_EQ(session.Current().GetMatrixName(), "m.csv");
    }
}

}  // namespace
}  // namespace bam
