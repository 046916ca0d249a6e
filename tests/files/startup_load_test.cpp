/*
 * Runs LoadStartupMemories on real temporary folders, with FakeTarget in place of the program and
 * scripted answers in place of dialogs. The load asks the target for a slot, fills the memory
 * there and has it listed, while failures come back as outcomes to show. FakeTarget writes these
 * calls into one event list, so comparing that list checks their order as well as their content.
 */
#include "files/startup_load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/messages.h"
#include "support/scripted_dialogs.h"
#include "temp_folder.h"

namespace bam {
namespace {

using testing::ScriptedDialogs;
using testing::TempFolder;
namespace msg = files_messages;

// The program around the start-up load: a few slots, and a record of what was done.
class FakeTarget : public StartupLoadTarget {
public:
    explicit FakeTarget(int slots) : memories(static_cast<size_t>(slots)) {
        for (auto& m : memories) m.Init();
    }
    // Gives the lowest slot whose memory is not loaded. A slot is taken only by a load that
    // succeeds, so after a failed file the next one gets the same slot again.
    int16_t FindFreeMemorySlot() override {
        for (size_t i = 0; i < memories.size(); ++i) {
            if (!memories[i].IsMatrixLoaded()) return static_cast<int16_t>(i);
        }
        // Only running out of slots is recorded; successful searches leave no trace in the
        // expected lists.
        events.push_back("no free slot");
        return -1;
    }
    AssociativeMemoryClass& Memory(int16_t slot) override { return memories[static_cast<size_t>(slot)]; }
    void AddMemoryToList(int16_t slot) override {
        // A memory has to be loaded before it is listed, since its name is read here for the
        // event.
        EXPECT_TRUE(memories[static_cast<size_t>(slot)].IsMatrixLoaded());
        events.push_back("add " + std::to_string(slot) + " " + memories[static_cast<size_t>(slot)].GetMatrixName());
    }
    void ShowStatus(const std::string& text) override { events.push_back("status " + text); }
    void ShowMessagesOf(const Outcome& outcome) override {
        // One event per message: an outcome without messages adds nothing, so an empty list does
        // not tell whether this was called.
        for (const std::string& message : outcome.Messages()) events.push_back("show " + message);
    }

    std::vector<AssociativeMemoryClass> memories;
    std::vector<std::string> events;
};

const std::string kGood = "x,a,b\r\nr,1,2\r\n";
const std::string kWords = "red\r\nfruit,2\r\n";

TEST(StartupLoad, LoadsEveryCsvInListingOrder) {
    TempFolder temp;
    temp.write("words/b.csv", kGood);
    // Written second and with an upper-case extension, yet expected first: the order is that of
    // the names, not of writing, and the extension's case does not matter.
    temp.write("words/a.CSV", kGood);
    FakeTarget target(4);
    ScriptedDialogs dialogs;
    LoadStartupMemories(target, dialogs, temp.path() + "/words");
    EXPECT_EQ(target.events, (std::vector<std::string>{"add 0 a.CSV", "add 1 b.csv"}));
    EXPECT_TRUE(dialogs.log.empty());  // no word file, and that is not reported
    EXPECT_EQ(target.memories[1].GetMatrixPath(), temp.path() + "/words/b.csv");
}

// The load shows nothing itself: its messages go to the program as soon as it has failed,
// before the next file is read.
TEST(StartupLoad, ABadCsvShowsItsMessagesAndLeavesItsSlotFree) {
    TempFolder temp;
    temp.write("words/a.csv", "x,a,a\r\nr,1,2\r\n");
    temp.write("words/b.csv", kGood);
    FakeTarget target(4);
    ScriptedDialogs dialogs;
    // The trailing slash must not be doubled in the path that the failure message names.
    LoadStartupMemories(target, dialogs, temp.path() + "/words/");
    EXPECT_TRUE(dialogs.log.empty());
    EXPECT_EQ(target.events, (std::vector<std::string>{
                                 std::string("show ") + msg::kDuplicateColumnLabel,
                                 "show " + (msg::kReadFailedPrefix + temp.path() + "/words/a.csv"), "add 0 b.csv"}));
}

TEST(StartupLoad, WordFilesBecomeOneMoreMemoryAfterTheCsvFiles) {
    TempFolder temp;
    // Sorts before m.csv but still gets the later slot, because the CSV files are loaded first.
    temp.write("words/apple.txt", kWords);
    temp.write("words/m.csv", kGood);
    FakeTarget target(4);
    ScriptedDialogs dialogs;
    // No to the square question gives a rectangular memory, which brings no diagonal question, so
    // one answer is enough.
    dialogs.answerNo();
    LoadStartupMemories(target, dialogs, temp.path() + "/words");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{msg::kSquareQuestion});
    EXPECT_EQ(target.events,
              (std::vector<std::string>{"add 0 m.csv", std::string("status ") + msg::kFolderLoaded, "add 1 words"}));
    EXPECT_EQ(target.memories[1].GetMatrixPath(), temp.path() + "/words/");
}

TEST(StartupLoad, AMissingOrEmptyFolderLoadsNothingSilently) {
    TempFolder temp;
    temp.makeFolder("empty");
    for (const std::string& folder : {temp.path() + "/missing", temp.path() + "/empty"}) {
        FakeTarget target(2);
        ScriptedDialogs dialogs;
        LoadStartupMemories(target, dialogs, folder);
        EXPECT_TRUE(dialogs.log.empty());
        EXPECT_TRUE(target.events.empty());
        EXPECT_FALSE(target.memories[0].IsMatrixLoaded());
    }
}

TEST(StartupLoad, AFolderMemoryThatFailsShowsNothingOfItsOwn) {
    TempFolder temp;
    temp.write("words/a.txt", "\r\n");  // no word: no column
    FakeTarget target(2);
    ScriptedDialogs dialogs;
    // In a rectangular memory only words make columns, so this file leaves none; a square one
    // would also count the head "a" as a label.
    dialogs.answerNo();
    LoadStartupMemories(target, dialogs, temp.path() + "/words");
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{msg::kSquareQuestion});
    EXPECT_TRUE(target.events.empty());
}

TEST(StartupLoad, MoreFilesThanFreeSlots) {
    TempFolder temp;
    for (const char* name : {"a.csv", "b.csv", "c.csv"}) temp.write(std::string("words/") + name, kGood);
    temp.write("words/apple.txt", kWords);
    FakeTarget target(1);
    ScriptedDialogs dialogs;
    LoadStartupMemories(target, dialogs, temp.path() + "/words");
    // One message per file that finds no slot, once more for the folder memory, then the end.
    EXPECT_EQ(target.events, (std::vector<std::string>{"add 0 a.csv", "no free slot", "no free slot", "no free slot"}));
    // The square question is not reached without a slot, which is why no answer is scripted.
    EXPECT_TRUE(dialogs.log.empty());
}

}  // namespace
}  // namespace bam
