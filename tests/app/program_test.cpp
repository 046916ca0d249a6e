// The real executable, run as a child process with no display: the command line, one-shot
// queries against the protocol's own results, and the headless server over a real socket.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include "app/program_runner.h"
#include "core/dialogs.h"
#include "core/system_error_text.h"
#include "core/version.h"
#include "files/temp_folder.h"
#include "session/answered_dialogs.h"
#include "session/concept_graph.h"
#include "session/query.h"
#include "session/session.h"
#include "support/listening_sockets.h"

namespace bam {
namespace {

using testing::ConnectWithin;
using testing::Exchange;
using testing::FreePort;
using testing::RunningProgram;
using testing::RunProgram;
using testing::TempFolder;

// Two rows by three columns, so this memory is not square; the Hopfield test relies on that.
constexpr const char* kAnimals =
    "x,bark,meow,fur\r\n"
    "dog,1,-0.5,0.5\r\n"
    "cat,-0.5,1,0.5\r\n";
// The folder memory: two word files.
constexpr const char* kDogWords = "bark\r\nfur,0.5\r\n";
constexpr const char* kCatWords = "meow\r\nfur\r\n";

// 102 rows bring the size question.
std::string LargeCsv() {
    // One column, c0, and rows r0 to r101 with the value 1 in each, so c0 in the reply to r5=1
    // shows that this memory was loaded.
    std::string text = "x,c0\r\n";
    for (int r = 0; r < 102; ++r) text.append("r").append(std::to_string(r)).append(",1\r\n");
    return text;
}

// GoogleTest builds a new fixture for each test, so files a test adds to the folder do not reach
// the next one. Expected is the yardstick: it runs the same query in this process, and tests
// compare the child's output with it instead of with numbers written down here.
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        folder.write("words/animals.csv", kAnimals);
        folder.write("words/dog.txt", kDogWords);
        folder.write("words/cat.txt", kCatWords);
    }
    std::string Words() const { return folder.path() + "/words"; }

    // The reply the protocol itself gives for `pieces` on the same folder, with the same
    // answers and options.
    QueryOutcome Expected(const std::vector<std::string>& pieces, LoadAnswers answers, InferenceOptions options,
                          bool untilStable = false, RecallSettings recall = {}) {
        // The settings go in before the load and the query, and each call makes a new session, so
        // no activity from an earlier query is carried over. The parameters' defaults must match
        // what the program does without flags, or the tests that pass {} would fail.
        AnsweredDialogs dialogs(answers, log);
        Session session(dialogs);
        session.SetOptions(options);
        session.SetNetworkUntilStable(untilStable);
        session.SetRecall(recall);
        session.LoadStartupMemories(Words());
        return RunQuery(session, pieces);
    }

    TempFolder folder;
    std::ostringstream log;
};

// The counterpart of --no-random. With the random term on, the child and the in-process session
// could give different numbers for the same query, and the exact comparisons would not hold.
InferenceOptions Deterministic() {
    InferenceOptions options;
    options.UseRandomTerm = false;
    return options;
}

TEST_F(ProgramTest, HelpNamesEveryFlagAndVersionPrintsTheProjectVersion) {
    const auto help = RunProgram({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    for (const char* flag :
         {"--headless", "--query", "--json",           "--words",        "--answer",    "--folder-form",
          "--diagonal", "--port",  "--reply-encoding", "--no-sigmoid",   "--no-filter", "--no-random",
          "--no-link",  "--hold",  "--version",        "--until-stable", "--epsilon",   "--max-steps",
          "--pass",     "--learn", "--output",         "--encoding"}) {
        EXPECT_NE(help.standardOutput.find(flag), std::string::npos) << flag;
    }
    const auto version = RunProgram({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.standardOutput, std::string("bam-workbench ") + kVersion + "\n");
}

// The columns a terminal gives a line: Japanese characters and full-width punctuation take two.
int TerminalColumns(const QString& line) {
    // The text is counted in UCS-4 code points, so a character outside the basic plane counts once
    // and not as two surrogates. For 犬=1 the sum is 2 + 1 + 1 = 4.
    int columns = 0;
    for (uint c : line.toUcs4()) columns += (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFF60) ? 2 : 1;
    return columns;
}

// Gathers the column where each description starts, from the flag lines and from the continuation
// lines, into one set; a single element at the end means they line up. Columns are counted as a
// terminal shows them, since character counts would differ on lines with Japanese.
TEST_F(ProgramTest, HelpFitsEightyColumnsWithEveryDescriptionInOneColumn) {
    const QStringList lines = QString::fromStdString(RunProgram({"--help"}).standardOutput).split(u'\n');
    std::set<int> descriptionColumns;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_LE(TerminalColumns(line), 80);
        const QString text = line.trimmed();
        // Closing punctuation stays with what it closes, opening with what it opens.
        if (!text.isEmpty()) {
            EXPECT_FALSE(QStringLiteral("、。）」").contains(text.front()));
            EXPECT_FALSE(QStringLiteral("（「").contains(text.back()));
        }
        if (line.startsWith(QStringLiteral("  -"))) {
            // The search starts after the two blanks of indentation and looks for the first run of
            // two, which parts the flag from its description. In a line such as "  --json   text"
            // it stops at 8, the description starts at 11, and 11 goes into the set.
            const qsizetype gap = line.indexOf(QStringLiteral("  "), 2);
            if (gap < 0) continue;  // a flag too wide for the column: its description is below
            qsizetype start = gap;
            while (start < line.size() && line[start] == u' ') ++start;
            descriptionColumns.insert(TerminalColumns(line.left(start)));
        } else if (line.startsWith(QStringLiteral("    "))) {
            // On a continuation line the width minus the trimmed width is the indentation. This
            // holds as long as the line has no trailing blanks, which would be added to it.
            descriptionColumns.insert(TerminalColumns(line) - TerminalColumns(line.trimmed()));
        }
    }
    EXPECT_EQ(descriptionColumns.size(), 1u);
}

TEST_F(ProgramTest, BadFlagsStopWithStatusTwoAndOneLineOfError) {
    // Unknown flags, values out of range or of the wrong form, missing values, and flags that do
    // not go together, such as --headless with --query. --words appears with a path that does not
    // exist and with one that is a file.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--port", "0"},
        {"--headless", "--port", "70000"},
        {"--headless", "--port", "abc"},
        {"--answer", "maybe", "--query", "a=1"},
        {"--folder-form", "round", "--query", "a=1"},
        {"--diagonal", "1", "--query", "a=1"},
        {"--reply-encoding", "latin1", "--headless"},
        {"--headless", "--listen", "localhost"},
        {"--headless", "--listen", "256.0.0.1"},
        {"--listen"},
        {"--headless", "--query", "a=1"},
        {"--json"},
        {"stray"},
        {"--port"},
        {"--epsilon", "-1", "--query", "a=1"},
        {"--max-steps", "0", "--query", "a=1"},
        {"--pass", "sideways", "--query", "a=1"},
        {"--words", "/nonexistent/words", "--query", "a=1"},
        {"--words", BAM_SOURCE_DIR "/README.md", "--headless"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.front());
        const auto run = RunProgram(arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_TRUE(run.standardOutput.empty());
        ASSERT_EQ(run.standardError.rfind("bam-workbench: ", 0), 0u) << run.standardError;
        // If there were no line feed, npos + 1 would wrap to 0 and the comparison would meet the
        // message itself, so the check would fail instead of throwing.
        const size_t firstLineEnd = run.standardError.find('\n');
        const std::string usage = "使い方: bam-workbench [フラグ]\n";
        EXPECT_EQ(run.standardError.compare(firstLineEnd + 1, usage.size(), usage), 0) << run.standardError;
    }
}

// An empty folder is only a warning: the status stays 0 and the reply echoes the requested pair,
// since no memory could add a label. Standard error is compared whole, so a second message would
// fail the test.
TEST_F(ProgramTest, AQueryWithNoMemoryLoadedSaysSoAndStillReplies) {
    TempFolder empty;
    const auto run = RunProgram({"--words", empty.path(), "--no-random", "--query", "dog=1"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, "dog=1\n");
    EXPECT_EQ(run.standardError, "bam-workbench: 連想メモリを一つも読み込めませんでした: " + empty.path() + "\n");
}

// Arguments are bytes: a folder named in Shift_JIS and a request typed in Shift_JIS reach the
// program as they are, and give what their UTF-8 forms give.
TEST_F(ProgramTest, Cp932FolderNamesAndRequestsAreTakenByteForByte) {
    const std::string samples = BAM_SOURCE_DIR "/examples/words";
    const std::string cp932Folder = folder.path() + "/\x8c\xa2";  // 犬 in Shift_JIS
    std::filesystem::create_directory(cp932Folder);
    for (const auto& entry : std::filesystem::directory_iterator(samples)) {
        std::filesystem::copy_file(entry.path(), cp932Folder + "/" + entry.path().filename().string());
    }
    const auto utf8 = RunProgram({"--words", samples, "--no-random", "--query", "犬=1"});
    ASSERT_EQ(utf8.exitStatus, 0) << utf8.standardError;
    // The echo of the request takes one line, so a second line shows that a memory answered.
    // Without this check equal but empty replies would also pass.
    ASSERT_GT(std::count(utf8.standardOutput.begin(), utf8.standardOutput.end(), '\n'), 1);
    const struct {
        std::string words;
        std::string piece;
    } cases[] = {
        {cp932Folder, "犬=1"},
        {samples, "\x8c\xa2=1"},
        {cp932Folder, "\x8c\xa2=1"},
    };
    for (const auto& c : cases) {
        const auto run = RunProgram({"--words", c.words, "--no-random", "--query", c.piece});
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
        EXPECT_EQ(run.standardOutput, utf8.standardOutput) << c.words << " " << c.piece;
    }
    // A missing folder of that name is shown decoded.
    const auto missing = RunProgram({"--words", folder.path() + "/\x94\x4c", "--query", "a=1"});
    EXPECT_EQ(missing.exitStatus, 2);
    EXPECT_NE(missing.standardError.find(folder.path() + "/猫"), std::string::npos) << missing.standardError;
}

TEST_F(ProgramTest, AQueryPrintsWhatTheProtocolAnswers) {
    const std::vector<std::string> pieces = {"dog=1", "fur=0.5"};
    const QueryOutcome expected = Expected(pieces, {}, Deterministic());
    // Two pairs are the request itself, so a third proves that the fixture adds something to
    // compare.
    ASSERT_GE(expected.pairs.size(), 3u);

    const auto plain = RunProgram({"--words", Words(), "--no-random", "--query", "dog=1", "--query", "fur=0.5"});
    EXPECT_EQ(plain.exitStatus, 0) << plain.standardError;
    EXPECT_EQ(plain.standardOutput, FormatPlainReply(expected));
    // The printed reply ends its lines with LF, unlike the socket reply, whose lines end with CR
    // LF.
    EXPECT_EQ(plain.standardOutput.find('\r'), std::string::npos);

    const auto json =
        RunProgram({"--words", Words(), "--no-random", "--query", "dog=1", "--query", "fur=0.5", "--json"});
    EXPECT_EQ(json.exitStatus, 0);
    EXPECT_EQ(json.standardOutput, FormatJsonReply(expected));
    EXPECT_EQ(json.standardOutput.rfind("{\"pairs\": [[\"dog\", 1], [\"fur\", 0.5], ", 0), 0u) << json.standardOutput;
}

TEST_F(ProgramTest, InferenceFlagsReachTheStep) {
    // Each case starts again from Deterministic() and changes one option, so a difference in the
    // reply comes from that flag.
    const std::vector<std::pair<std::string, InferenceOptions>> cases = [] {
        std::vector<std::pair<std::string, InferenceOptions>> list;
        InferenceOptions o = Deterministic();
        o.UseSigmoid = false;
        list.push_back({"--no-sigmoid", o});
        o = Deterministic();
        o.UseForceStabilityFilter = false;
        list.push_back({"--no-filter", o});
        o = Deterministic();
        o.DoubledLabelIdentify = false;
        list.push_back({"--no-link", o});
        o = Deterministic();
        o.HoldInitialInputValue = true;
        list.push_back({"--hold", o});
        return list;
    }();
    for (const auto& [flag, options] : cases) {
        SCOPED_TRACE(flag);
        const auto run = RunProgram({"--words", Words(), "--no-random", flag, "--query", "dog=5", "--json"});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.standardOutput, FormatJsonReply(Expected({"dog=5"}, {}, options)));
        // Guards the comparison above: if the option had no effect on this memory, a flag the
        // program ignored would still match. The message names the fixture, which is then what
        // needs changing.
        EXPECT_NE(run.standardOutput, FormatJsonReply(Expected({"dog=5"}, {}, Deterministic())))
            << "the flag changes nothing on this fixture";
    }
}

TEST_F(ProgramTest, RecallFlagsReachTheRequest) {
    struct Case {
        std::vector<std::string> flags;
        bool untilStable;
        RecallSettings recall;
    };
    const Case cases[] = {
        {{"--until-stable"}, true, {}},
        {{"--until-stable", "--max-steps", "2"}, true, {.maxSteps = 2}},
        {{"--until-stable", "--epsilon", "0.5"}, true, {.epsilon = 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.back());
        std::vector<std::string> arguments = {"--words", Words(), "--no-random", "--query", "dog=1", "--json"};
        arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
        const auto run = RunProgram(arguments);
        EXPECT_EQ(run.exitStatus, 0);
        const QueryOutcome expected = Expected({"dog=1"}, {}, Deterministic(), c.untilStable, c.recall);
        EXPECT_EQ(run.standardOutput, FormatJsonReply(expected));
        // A recall that settled after one step would look like an ordinary query; more than one
        // step shows that --until-stable took hold.
        EXPECT_GT(expected.run.steps, 1);
    }
    const QueryOutcome oneStep = Expected({"dog=1"}, {}, Deterministic());
    EXPECT_EQ(oneStep.run.steps, 1);
    EXPECT_NE(FormatJsonReply(oneStep).find(
                  "\"steps\": 1, \"stable\": false, \"cycle\": 0, \"energy_kind\": \"bidirectional\", \"energy\": "),
              std::string::npos);

    // animals.csv is not square: a Hopfield request names it once and skips it; the square
    // word-folder memory takes the step, and the JSON holds its Hopfield energy alone.
    const auto hopfield = RunProgram({"--words", Words(), "--pass", "hopfield", "--query", "dog=1", "--json"});
    // This run leaves the random term on, so what follows checks the shape of the reply and the
    // messages, not the numbers.
    EXPECT_EQ(hopfield.exitStatus, 0);
    const std::string named =
        "animals.csvの連想マトリクスが正方行列ではないので、ホップフィールドネットワークとして計算できません。";
    const size_t message = hopfield.standardError.find(named);
    EXPECT_NE(message, std::string::npos) << hopfield.standardError;
    EXPECT_EQ(hopfield.standardError.find(named, message + 1), std::string::npos);  // once
    EXPECT_NE(hopfield.standardOutput.find("\"steps\": 1"), std::string::npos) << hopfield.standardOutput;
    EXPECT_NE(hopfield.standardOutput.find("\"energy_kind\": \"hopfield\""), std::string::npos);
    EXPECT_EQ(hopfield.standardOutput.find("animals.csv"), std::string::npos) << hopfield.standardOutput;
}

// Numbers go through the same readers as the window's boxes: the recall tab's for --epsilon
// (any decimal at least 0, beyond the double range meaning infinity, "inf" too) and the network
// tab's for --port (a fraction rounds to the nearest port).
TEST_F(ProgramTest, NumbersAreReadAsTheWindowReadsThem) {
    // 1e999 is too large for a double and counts as infinity, 1e-400 is too small and becomes 0,
    // and blanks around a number are ignored. The value beside each text is what the in-process
    // session gets.
    const struct {
        const char* epsilon;
        double value;
    } epsilons[] = {{"1e999", HUGE_VAL}, {"inf", HUGE_VAL}, {"1e-400", 0.0}, {" 0.5 ", 0.5}};
    for (const auto& c : epsilons) {
        SCOPED_TRACE(c.epsilon);
        const auto run = RunProgram({"--words", Words(), "--no-random", "--query", "dog=1", "--json", "--until-stable",
                                     "--epsilon", c.epsilon});
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
        const QueryOutcome expected = Expected({"dog=1"}, {}, Deterministic(), true, {.epsilon = c.value});
        EXPECT_EQ(run.standardOutput, FormatJsonReply(expected));
    }
    // An infinite epsilon counts every change as none: one step, stable.
    EXPECT_NE(RunProgram({"--words", Words(), "--no-random", "--query", "dog=1", "--json", "--until-stable",
                          "--epsilon", "inf"})
                  .standardOutput.find("\"steps\": 1, \"stable\": true"),
              std::string::npos);

    // With port 5000 the flag would read 5000.4, which rounds down to 5000. Connecting to the
    // whole number and getting the reply proves the rounding.
    const int port = FreePort();
    RunningProgram server({"--headless", "--words", Words(), "--no-random", "--port", std::to_string(port) + ".4"});
    const int socket = ConnectWithin(port, 20);
    ASSERT_GE(socket, 0) << server.StandardError();
    const QueryOutcome expected = Expected({"dog=1"}, {}, Deterministic());
    // A reply has one line for each pair, so the number of pairs tells Exchange when to stop
    // reading instead of waiting for the timeout.
    EXPECT_EQ(Exchange(socket, "dog=1\r\n", static_cast<int>(expected.pairs.size()), 10), expected.replyText);
    ::close(socket);
    EXPECT_EQ(server.Stop(SIGTERM), 0);
}

// What is refused names what was given, after the flag it was given to.
TEST_F(ProgramTest, ARefusedValueIsNamedInItsMessage) {
    // 65535.6 would round to 65536, one past the last port, so it is refused, while 2.5 steps are
    // refused without any rounding. --query= gives an empty value and is named with nothing after
    // the colon; --no-random=1 gives a value to a flag that takes none and counts as unknown.
    const struct {
        std::vector<std::string> arguments;
        std::string firstLine;
    } cases[] = {
        {{"--query", "犬"}, "bam-workbench: --query: ラベル=値 の形で = を一つだけ含めてください: 犬"},
        {{"--query", "a=1", "--query", "a=b=1"},
         "bam-workbench: --query: ラベル=値 の形で = を一つだけ含めてください: a=b=1"},
        {{"--query=", "--no-random"}, "bam-workbench: --query: ラベル=値 の形で = を一つだけ含めてください: "},
        {{"--epsilon", "nan", "--query", "a=1"}, "bam-workbench: --epsilon: 0 以上の数か inf を指定してください: nan"},
        {{"--epsilon", "-1e-3", "--query", "a=1"},
         "bam-workbench: --epsilon: 0 以上の数か inf を指定してください: -1e-3"},
        {{"--max-steps", "2.5", "--query", "a=1"},
         "bam-workbench: --max-steps: 1 から 32767 の回数を指定してください: 2.5"},
        {{"--headless", "--port", "65535.6"}, "bam-workbench: --port: 1 から 65535 の番号を指定してください: 65535.6"},
        {{"--no-random=1", "--query", "a=1"}, "bam-workbench: 不明なフラグです: --no-random=1"},
        {{"--query", "a=1", "--epsilon"}, "bam-workbench: 値がありません: --epsilon"},
        {{"--query", "a=1", "/no/such/memory.csv"},
         "bam-workbench: ファイルもフォルダもありません: /no/such/memory.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const auto run = RunProgram(c.arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.standardError.substr(0, run.standardError.find('\n')), c.firstLine);
    }
}

// CSV files and folders after the flags open after the start-up memories, into the next free
// slots, with the load questions answered as for the start-up folder.
TEST_F(ProgramTest, MemoriesNamedAfterTheFlagsOpenIntoTheNextSlots) {
    // This folder lies beside words, not in it, so the start-up load does not pick these files up
    // and they can only come from the arguments.
    folder.write("more/birds.csv", "x,wing\r\nbird,1\r\n");
    folder.write("more/words/bird.txt", "wing\r\n");
    const auto run = RunProgram({"--words", Words(), "--no-random", "--query", "dog=1", "--json",
                                 folder.path() + "/more/birds.csv", folder.path() + "/more/words/"});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    const std::string energies = run.standardOutput.substr(run.standardOutput.find("\"energies\""));
    const size_t startup = energies.find("\"animals.csv\"");
    const size_t file = energies.find("\"birds.csv\"");
    // The start-up folder is called words too. Starting the search at birds.csv makes sure the
    // entry found is the folder named last on the command line.
    const size_t words = energies.find("\"words\"", file == std::string::npos ? 0 : file);
    ASSERT_NE(startup, std::string::npos) << energies;
    ASSERT_NE(file, std::string::npos) << energies;
    EXPECT_LT(startup, file);
    EXPECT_NE(words, std::string::npos) << energies;
}

// The window needs a display; without one the program says which flags work without it.
TEST_F(ProgramTest, TheWindowWithoutADisplaySaysWhatToUseInstead) {
    const auto run = RunProgram({"--words", Words()});
    // Status 1 and not 2: the flags are well formed, it is the start that fails. RunProgram clears
    // the display variables, so this holds on a desktop as well.
    EXPECT_EQ(run.exitStatus, 1);
    // One line feed means one message: no usage text and no extra line from Qt about a platform it
    // could not load.
    EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1) << run.standardError;
    EXPECT_EQ(run.standardError.rfind("bam-workbench: ", 0), 0u);
    EXPECT_NE(run.standardError.find("--headless"), std::string::npos);
    EXPECT_NE(run.standardError.find("--query"), std::string::npos);
}

// Learns a memory from pairs through the executable, then loads the file in this process and
// checks the weights one by one. The empty column in the header parts the six x labels from the
// four y labels.
TEST_F(ProgramTest, LearnBuildsAMemoryFileFromPairs) {
    const std::string pairs = folder.write("pairs.csv",
                                           "x1,x2,x3,x4,x5,x6,,y1,y2,y3,y4\r\n"
                                           "1,-1,1,-1,1,-1,,1,1,-1,-1\r\n"
                                           "1,1,1,-1,-1,-1,,1,-1,1,-1\r\n");
    for (const char* encoding : {"utf-8", "shift_jis"}) {
        SCOPED_TRACE(encoding);
        const std::string memory = folder.path() + "/memory_" + encoding + ".csv";
        const auto run = RunProgram({"--learn", pairs, "--output", memory, "--encoding", encoding});
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
        // The memory loads back with the textbook weights.
        AnsweredDialogs dialogs({}, log);
        Session session(dialogs);
        ASSERT_TRUE(session.OpenFilePath(memory).IsOk());
        // Each weight is the sum over both pairs of x times y. For x1 and y1 it is 1 + 1 = 2, for
        // x1 and y2 it is 1 - 1 = 0, and for x2 and y2 it is -1 - 1 = -2.
        const double expected[6][4] = {{2, 0, 0, -2}, {0, -2, 2, 0}, {2, 0, 0, -2},
                                       {-2, 0, 0, 2}, {0, 2, -2, 0}, {-2, 0, 0, 2}};
        for (int16_t i = 0; i < 6; ++i) {
            for (int16_t j = 0; j < 4; ++j)
                EXPECT_EQ(session.Current().GetMatrixAssociativeMemory(i, j), expected[i][j]);
        }
    }
    // A pair file that is not there: status 1 and the reason; bad flags: status 2.
    const auto missing = RunProgram({"--learn", folder.path() + "/none.csv", "--output", folder.path() + "/m.csv"});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.standardError.find("bam-workbench: ファイルの読み込みに失敗しました。"), std::string::npos);
    EXPECT_EQ(RunProgram({"--learn", pairs}).exitStatus, 2);
    EXPECT_EQ(RunProgram({"--learn", pairs, "--output", "m.csv", "--encoding", "latin1"}).exitStatus, 2);
    EXPECT_EQ(RunProgram({"--output", "m.csv", "--query", "a=1"}).exitStatus, 2);
}

// Runs through the save's special targets in turn: a link, a pipe, a protected file and a missing
// folder. After a refusal the target is looked at again, and at the end the folder is searched for
// leftovers.
TEST_F(ProgramTest, LearnWritesThroughALinkAndRefusesWhatItMustNotReplace) {
    const std::string pairs = BAM_SOURCE_DIR "/examples/pairs/textbook.csv";
    // Through a link to a file not yet there: the link stays, the file it names is made.
    const std::string link = folder.path() + "/link.csv";
    // The link's target is relative, so it is resolved against the folder of the link; the new
    // file has to appear there and not in the working directory.
    ASSERT_EQ(::symlink("real.csv", link.c_str()), 0);
    const auto linked = RunProgram({"--learn", pairs, "--output", link});
    EXPECT_EQ(linked.exitStatus, 0) << linked.standardError;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() + "/real.csv"));
    EXPECT_EQ(std::filesystem::read_symlink(link), "real.csv");

    // A named pipe and a write-protected file are refused and left as they were.
    const std::string fifo = folder.path() + "/fifo.csv";
    // An ordinary open for writing would wait for a reader, and there is none here, so the refusal
    // must come without such an open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string readOnly = folder.write("ro.csv", "old");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    for (const auto& [path, reason] : {std::pair{fifo, "名前付きパイプ（FIFO）はファイルとして保存できません。"},
                                       std::pair{readOnly, "このファイルは読み取り専用（書き込み禁止）です。"}}) {
        const auto refused = RunProgram({"--learn", pairs, "--output", path});
        EXPECT_EQ(refused.exitStatus, 1);
        EXPECT_EQ(refused.standardError, "bam-workbench: ファイルの保存に失敗しました。 " + path + " " + reason + "\n");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    std::ifstream kept(readOnly);
    // The old content must survive, so the save may not empty the file before it finds that it
    // cannot replace it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
    // A system error is given in Japanese, the system's text after it.
    const auto missing = RunProgram({"--learn", pairs, "--output", folder.path() + "/none/m.csv"});
    EXPECT_EQ(missing.standardError, "bam-workbench: ファイルの保存に失敗しました。 " + folder.path() +
                                         "/none/m.csv ファイルまたはフォルダが見つかりません（" +
                                         std::strerror(ENOENT) + "）\n");
    // A name starting with a dot would be a hidden working file that a save left behind.
    // directory_iterator leaves out . and .., and comparing with an empty set makes a failure
    // print the names found.
    EXPECT_EQ(std::set<std::string>({}), [&] {
        std::set<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            if (name.front() == '.') left.insert(name);
        }
        return left;
    }());
}

TEST_F(ProgramTest, ASizeQuestionAnsweredNoByDefaultNamesTheFlagThatAnswersYes) {
    // 102 row labels bring the size question.
    std::string header, values;
    // The header ends in "x101," and gets ",y" added, so the two commas in a row form the empty
    // column between the x and y labels. The value line is built the same way.
    for (int i = 0; i < 102; ++i) {
        header.append("x").append(std::to_string(i)).append(",");
        values.append("1,");
    }
    const std::string pairs = folder.write("pairs.csv", header + ",y\r\n" + values + ",1\r\n");
    const std::string output = folder.path() + "/m.csv";
    const std::string question =
        "bam-workbench: 連想メモリのサイズが大きすぎるかもしれません。 このまま読み込みを続けますか？ → いいえ\n";
    const std::string hint =
        "bam-workbench: 大きな連想メモリを読み込むには --answer yes を指定してください（サイズの確認に「はい」と答えます）。\n";
    // The question is answered No and the learning stops there, so the status is 1 and no file is
    // made. The hint appears because nobody chose that answer.
    const auto byDefault = RunProgram({"--learn", pairs, "--output", output});
    EXPECT_EQ(byDefault.exitStatus, 1);
    EXPECT_EQ(byDefault.standardError, question + hint);
    // Answered No on purpose: no hint.
    const auto no = RunProgram({"--learn", pairs, "--output", output, "--answer", "no"});
    EXPECT_EQ(no.standardError, question);
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(RunProgram({"--learn", pairs, "--output", output, "--answer", "yes"}).exitStatus, 0);
    EXPECT_TRUE(std::filesystem::exists(output));

    // The loads of a query too, once however many files ask.
    folder.write("words/large.csv", LargeCsv());
    folder.write("words/large2.csv", LargeCsv());
    const auto query = RunProgram({"--words", Words(), "--query", "r5=1"});
    const std::string& error = query.standardError;
    // find and rfind agree when the hint occurs once, and also when it is absent, where both give
    // npos. The next check rules out absence.
    EXPECT_EQ(error.find(hint), error.rfind(hint)) << error;
    EXPECT_NE(error.find(question + hint), std::string::npos) << error;
}

TEST_F(ProgramTest, LoadQuestionsAreAnsweredFromFlagsAndWrittenToStandardError) {
    folder.write("words/large.csv", LargeCsv());
    // Default: No to the size question (the large memory stays out), a square folder.
    const auto safe = RunProgram({"--words", Words(), "--no-random", "--query", "r5=1"});
    EXPECT_EQ(safe.exitStatus, 0);
    // r5 is a label of the large memory alone. With that left out nothing can answer, and the
    // reply is the request itself.
    EXPECT_EQ(safe.standardOutput, "r5=1\n");
    EXPECT_NE(
        safe.standardError.find(
            "bam-workbench: 連想メモリのサイズが大きすぎるかもしれません。 このまま読み込みを続けますか？ → いいえ\n"),
        std::string::npos)
        << safe.standardError;
    EXPECT_NE(safe.standardError.find("bam-workbench: 連想マトリクスを正方行列にしますか？ → はい\n"),
              std::string::npos);

    const auto yes = RunProgram({"--words", Words(), "--no-random", "--answer", "yes", "--query", "r5=1", "--json"});
    EXPECT_EQ(yes.standardOutput, FormatJsonReply(Expected({"r5=1"}, {.continueLargeLoad = true}, Deterministic())));
    EXPECT_NE(yes.standardOutput.find("[\"c0\", "), std::string::npos);

    // The folder's form and diagonal decide what the folder memory holds.
    for (const LoadAnswers answers : {LoadAnswers{.squareFolder = false}, LoadAnswers{.diagonalOne = true}}) {
        // Both flags are written out in both runs, so the default values are read from the command
        // line as well. large.csv is still in the folder; with no --answer it is left out on both
        // sides.
        const auto run = RunProgram(
            {"--words", Words(), "--no-random", "--folder-form", answers.squareFolder ? "square" : "rectangular",
             "--diagonal", answers.diagonalOne ? "yes" : "no", "--query", "dog.txt=1", "--query", "dog=1", "--json"});
        EXPECT_EQ(run.standardOutput, FormatJsonReply(Expected({"dog.txt=1", "dog=1"}, answers, Deterministic())));
    }
    // Shows that the folder's form changes the reply on these files, so the comparison above can
    // tell square from rectangular.
    EXPECT_NE(FormatJsonReply(Expected({"dog=1"}, {.squareFolder = false}, Deterministic())),
              FormatJsonReply(Expected({"dog=1"}, {}, Deterministic())));
}

TEST_F(ProgramTest, TheHeadlessServerAnswersOverASocketAndStopsOnSignals) {
    // An unhandled signal would show as 128 + 15 = 143 for SIGTERM or 128 + 2 = 130 for SIGINT.
    // The 0 expected below means the program caught it and closed down itself.
    for (const int stopSignal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(stopSignal);
        const int port = FreePort();
        RunningProgram server({"--headless", "--words", Words(), "--no-random", "--port", std::to_string(port)});
        const int socket = ConnectWithin(port, 20);
        ASSERT_GE(socket, 0) << server.StandardError();
        const QueryOutcome expected = Expected({"dog=1", "fur=0.5"}, {}, Deterministic());
        const std::string reply = Exchange(socket, "dog=1\r\nfur=0.5\r\n", static_cast<int>(expected.pairs.size()), 10);
        EXPECT_EQ(reply, expected.replyText);
        ::close(socket);
        EXPECT_EQ(server.Stop(stopSignal), 0);
        EXPECT_NE(server.StandardError().find("bam-workbench: サーバーソケットを開きました。\n"), std::string::npos);
    }
}

TEST_F(ProgramTest, TheHeadlessServerListensOnLoopbackUnlessAnAddressIsGiven) {
    struct Case {
        std::vector<std::string> listen;
        bool everyInterface;
        std::string listeningLine;  // the start of the line after the server has opened
    };
    const Case cases[] = {
        {{}, false, "bam-workbench: 待ち受けアドレス: 127.0.0.1"},
        {{"--listen", "0.0.0.0"}, true, "bam-workbench: 待ち受けアドレス: すべてのアドレス ポート "},
        {{"--listen", "::"}, true, "bam-workbench: 待ち受けアドレス: すべてのアドレス ポート "},
        {{"--listen", "127.0.0.1"}, false, "bam-workbench: 待ち受けアドレス: 127.0.0.1 ポート "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listen.empty() ? "default" : c.listen.back());
        const int port = FreePort();
        std::vector<std::string> arguments = {"--headless", "--words", Words(), "--port", std::to_string(port)};
        arguments.insert(arguments.end(), c.listen.begin(), c.listen.end());
        RunningProgram server(arguments);
        const int socket = ConnectWithin(port, 20);
        ASSERT_GE(socket, 0) << server.StandardError();
        const std::set<std::string> addresses = testing::ListeningAddresses(static_cast<uint16_t>(port));
        EXPECT_EQ(testing::OnEveryInterface(addresses), c.everyInterface) << ::testing::PrintToString(addresses);
        if (!c.everyInterface) {
            EXPECT_TRUE(testing::OnLoopbackOnly(addresses)) << ::testing::PrintToString(addresses);
        }
        ::close(socket);
        EXPECT_EQ(server.Stop(SIGTERM), 0);
        const std::string opened = "bam-workbench: サーバーソケットを開きました。\n";
        const size_t at = server.StandardError().find(opened);
        ASSERT_NE(at, std::string::npos) << server.StandardError();
        EXPECT_EQ(server.StandardError().compare(at + opened.size(), c.listeningLine.size(), c.listeningLine), 0)
            << server.StandardError();
        EXPECT_NE(server.StandardError().find(" ポート " + std::to_string(port) + "\n"), std::string::npos);
    }
}

TEST_F(ProgramTest, TheHeadlessServerAnswersInTheChosenEncoding) {
    TempFolder japanese;
    japanese.write("words/bark.csv", "x,吠える\r\ndog,1\r\n");
    // An ASCII request whose reply holds a Japanese label: CP932 unless told otherwise.
    const std::string utf8Reply = "dog=1\r\n吠える=";
    const std::string cp932Reply = "dog=1\r\n\x96\x69\x82\xa6\x82\xe9=";
    for (const auto& [flag, expected] :
         {std::pair<std::string, std::string>{"auto", cp932Reply}, {"shift_jis", cp932Reply}, {"utf-8", utf8Reply}}) {
        SCOPED_TRACE(flag);
        const int port = FreePort();
        RunningProgram server({"--headless", "--words", japanese.path() + "/words", "--no-random", "--port",
                               std::to_string(port), "--reply-encoding", flag});
        const int socket = ConnectWithin(port, 20);
        ASSERT_GE(socket, 0) << server.StandardError();
        // Two lines: the echo of dog and the Japanese label with its value. Only the start is
        // compared, up to the equals sign, so the test does not depend on the number.
        const std::string reply = Exchange(socket, "dog=1\r\n", 2, 10);
        EXPECT_EQ(reply.substr(0, expected.size()), expected);
        ::close(socket);
        EXPECT_EQ(server.Stop(SIGTERM), 0);
    }
}

TEST_F(ProgramTest, TheHeadlessServerStopsWithStatusOneWhenThePortIsTaken) {
    const int port = FreePort();
    RunningProgram first({"--headless", "--words", Words(), "--port", std::to_string(port)});
    // A connection proves that the first server listens. Started sooner, the second could win the
    // port and the first would be the one to fail.
    const int socket = ConnectWithin(port, 20);
    ASSERT_GE(socket, 0);
    ::close(socket);

    RunningProgram second({"--headless", "--words", Words(), "--port", std::to_string(port)});
    EXPECT_EQ(second.WaitForExit(20), 1);
    EXPECT_NE(second.StandardError().find("bam-workbench: サーバーソケットで利用するポートは既に利用されています。\n"),
              std::string::npos)
        << second.StandardError();
    EXPECT_EQ(first.Stop(SIGTERM), 0);
}

// A memory whose Hopfield recall never settles: row i links to column i + 1 (mod n), so the
// one active label walks round a cycle far longer than any the recall recognises.
std::string CycleCsv(int n) {
    // For n = 3 the rows are r0 0,1,0, r1 0,0,1 and r2 1,0,0, so an active r0 passes to index 1,
    // then 2, and (2 + 1) % 3 = 0 leads back to the start.
    std::string text = "x";
    for (int c = 0; c < n; ++c) text.append(",c").append(std::to_string(c));
    text.append("\r\n");
    for (int r = 0; r < n; ++r) {
        text.append("r").append(std::to_string(r));
        for (int c = 0; c < n; ++c) text.append(c == (r + 1) % n ? ",1" : ",0");
        text.append("\r\n");
    }
    return text;
}

// Three things make the timing meaningful: the recall cannot settle, the program is shown to be
// still running just before the signal, and the clock covers the time from the signal until the
// child is reaped and its error pipe has closed.
TEST_F(ProgramTest, AStopSignalEndsALongRecallAndTheProgramWithStatusZeroWithinASecond) {
    // 4000 labels: every step's work on every label keeps the 32767 steps running for seconds.
    folder.write("cycle/cycle.csv", CycleCsv(4000));
    // The sigmoid, the filter and the random term are off so that they do not disturb the activity
    // going round, and an epsilon of 0 accepts no change as small enough. --answer yes is needed,
    // as 4000 labels bring the size question.
    const std::vector<std::string> recall = {"--words",      folder.path() + "/cycle",
                                             "--answer",     "yes",
                                             "--pass",       "hopfield",
                                             "--no-sigmoid", "--no-filter",
                                             "--no-random",  "--until-stable",
                                             "--epsilon",    "0",
                                             "--max-steps",  "32767"};
    const auto stopWithinASecond = [](RunningProgram& program, int stopSignal) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(program.Stop(stopSignal), 0) << program.StandardError();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 1.0);
    };
    for (const int stopSignal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(stopSignal);
        std::vector<std::string> query = recall;
        query.insert(query.end(), {"--query", "r0=1"});
        RunningProgram program(query);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));  // loaded and recalling
        // WaitForExit(0) gives -1 while the child runs. If the recall had already ended, Stop
        // would hand back its stored status at once and the test would pass without stopping
        // anything.
        ASSERT_EQ(program.WaitForExit(0), -1) << "the recall ended before the signal";
        stopWithinASecond(program, stopSignal);
    }

    // A request of the headless server, signalled while it recalls.
    const int port = FreePort();
    std::vector<std::string> headless = recall;
    headless.insert(headless.end(), {"--headless", "--port", std::to_string(port)});
    RunningProgram server(headless);
    const int socket = ConnectWithin(port, 20);
    ASSERT_GE(socket, 0) << server.StandardError();
    // Sent with a plain write and not with Exchange, which would wait for a reply that is not due
    // until the recall ends.
    ASSERT_EQ(::write(socket, "r0=1\r\n", 6), 6);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_EQ(server.WaitForExit(0), -1);
    stopWithinASecond(server, SIGTERM);
    ::close(socket);
}

TEST_F(ProgramTest, AStandardErrorWhoseReaderHasGoneDoesNotEndTheServer) {
    // The server's standard error is a pipe whose read end is closed before it writes a line.
    int errorPipe[2];
    // RunningProgram cannot serve here, as it holds the read end of the pipe open. The test
    // therefore forks by itself and reaps the child itself.
    ASSERT_EQ(::pipe(errorPipe), 0);
    const int port = FreePort();
    const std::string program = BAM_EXECUTABLE;
    const std::string words = Words();
    const std::string portText = std::to_string(port);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child closes its own copy of the read end as well. While any process held one, a write
    // could succeed and the test would prove nothing.
    if (pid == 0) {
        ::dup2(errorPipe[1], 2);
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        ::execl(program.c_str(), program.c_str(), "--headless", "--words", words.c_str(), "--port", portText.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(errorPipe[0]);
    ::close(errorPipe[1]);
    // Every connection and every request writes a status line to the closed pipe.
    for (int round = 0; round < 2; ++round) {
        // The second round matters most: it finds the server still there after the status lines of
        // the first went to the closed pipe.
        const int socket = ConnectWithin(port, 20);
        ASSERT_GE(socket, 0);
        // Only the 7 bytes of the echo are compared, as the random term is on in this run and
        // other values may vary.
        EXPECT_EQ(Exchange(socket, "dog=1\r\n", 1, 10).substr(0, 7), "dog=1\r\n");
        ::close(socket);
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // By default a write to a pipe without a reader raises SIGPIPE and ends the process, so an
    // ordinary exit shows that the server deals with it.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// The texts of an SVG picture's <text> elements, or nothing when it does not parse.
std::optional<std::set<std::string>> SvgTexts(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QXmlStreamReader svg(&file);
    std::set<std::string> texts;
    bool sawSvg = false;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement) continue;
        if (svg.name() == QLatin1String("svg")) sawSvg = true;
        // readElementText moves on to the closing tag and raises an error if it meets a child
        // element, so a text with nested markup makes the whole result nothing. Equal texts merge
        // in the set.
        if (svg.name() == QLatin1String("text")) texts.insert(svg.readElementText().trimmed().toStdString());
    }
    // A well-formed XML file without an svg element is refused too; an error ends the loop early,
    // as atEnd is then true.
    if (svg.hasError() || !sawSvg) return std::nullopt;
    return texts;
}

TEST_F(ProgramTest, AQueryWritesTheConceptGraphOfItsEndState) {
    const std::string svgPath = folder.path() + "/graph.svg";
    const auto run = RunProgram({"--words", Words(), "--no-random", "--query", "dog=1", "--graph", svgPath});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    // The reply is printed as without the flag, and nothing but the program's own lines
    // reaches standard error (no display, no platform asked for).
    EXPECT_EQ(run.standardOutput, FormatPlainReply(Expected({"dog=1"}, {}, Deterministic())));
    std::istringstream errors(run.standardError);
    for (std::string line; std::getline(errors, line);) EXPECT_EQ(line.rfind("bam-workbench: ", 0), 0u) << line;

    // The picture names every label the tab would show for the same end state: the queried
    // one and the most active ones.
    AnsweredDialogs dialogs({}, log);
    Session session(dialogs);
    session.SetOptions(Deterministic());
    session.LoadStartupMemories(Words());
    // The query comes first because the graph is chosen from the activities it leaves in the
    // session's memories.
    const QueryOutcome outcome = RunQuery(session, {"dog=1"});
    const ConceptGraph graph = SelectConceptGraph(session.Memories(), ConceptGraphSettings{});
    ASSERT_GE(graph.nodes.size(), 4u);
    const auto texts = SvgTexts(svgPath);
    ASSERT_TRUE(texts.has_value()) << "the SVG does not parse";
    const std::vector<std::string> names = ConceptNodeNames(graph);
    // Set equality works both ways: a label missing from the picture fails, and so does a text
    // that is not a node name.
    EXPECT_EQ(*texts, std::set<std::string>(names.begin(), names.end()));
    EXPECT_TRUE(texts->count("dog"));
    // Starts at 1 because pair 0 is the requested dog, looked for just above.
    for (size_t i = 1; i < outcome.pairs.size(); ++i)
        EXPECT_TRUE(texts->count(outcome.pairs[i].label)) << outcome.pairs[i].label;

    // PNG by the name's ending, either case.
    const std::string pngPath = folder.path() + "/graph.PNG";
    const auto png = RunProgram({"--words", Words(), "--no-random", "--query", "dog=1", "--graph", pngPath});
    EXPECT_EQ(png.exitStatus, 0) << png.standardError;
    std::ifstream pngFile(pngPath, std::ios::binary);
    std::string signature(8, '\0');
    pngFile.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");

    // A file that cannot be written: the reply still comes, then the message and status 1.
    const std::string unwritable = folder.path() + "/missing/graph.svg";
    const auto failed = RunProgram({"--words", Words(), "--no-random", "--query", "dog=1", "--graph", unwritable});
    EXPECT_EQ(failed.exitStatus, 1);
    EXPECT_EQ(failed.standardOutput, run.standardOutput);
    EXPECT_NE(failed.standardError.find("bam-workbench: 概念グラフを保存できませんでした: " + unwritable + " " +
                                        SystemErrorText(ENOENT) + "\n"),
              std::string::npos)
        << failed.standardError;
    // Written through a link as every save is.
    const std::string link = folder.path() + "/link.svg";
    ASSERT_EQ(::symlink("linked.svg", link.c_str()), 0);
    // The random term is on, so the picture may vary; the test looks at where it was written, not
    // at its content.
    EXPECT_EQ(RunProgram({"--words", Words(), "--query", "dog=1", "--graph", link}).exitStatus, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_GT(std::filesystem::file_size(folder.path() + "/linked.svg"), 0u);

    // Bad uses of the flag stop before anything runs.
    EXPECT_NE(RunProgram({"--help"}).standardOutput.find("--graph"), std::string::npos);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--query", "dog=1", "--graph", folder.path() + "/graph.jpg"},
          std::vector<std::string>{"--graph", svgPath}, std::vector<std::string>{"--headless", "--graph", svgPath}}) {
        SCOPED_TRACE(arguments.back());
        const auto bad = RunProgram(arguments);
        EXPECT_EQ(bad.exitStatus, 2);
        EXPECT_EQ(bad.standardError.rfind("bam-workbench: ", 0), 0u);
        EXPECT_NE(bad.standardError.find("--graph"), std::string::npos) << bad.standardError;
    }
    EXPECT_FALSE(std::ifstream(folder.path() + "/graph.jpg").good());
}

}  // namespace
}  // namespace bam
