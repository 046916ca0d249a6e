#pragma once
// A session for the network tests: memories are built from label lists and weights, and
// requests take the program's own path (Session::ExecuteNetworkCommand) with options that
// make every activity easy to work out by hand (cut-off, no filter, no random term, no
// linking, no hold), so a reply can be compared byte for byte.
#include <string>
#include <string_view>
#include <vector>

#include "memoryset/main_module.h"
#include "session/session.h"
#include "support/scripted_dialogs.h"

namespace bam::testing {

inline InferenceOptions HandWorkedOptions() {
    InferenceOptions options;
    options.UseSigmoid = false;
    options.UseForceStabilityFilter = false;
    options.UseRandomTerm = false;
    options.DoubledLabelIdentify = false;
    options.HoldInitialInputValue = false;
    return options;
}

// Loads a memory into the lowest free slot of `module` and registers it; returns the slot.
inline int16_t LoadMemory(MainModule& module, std::vector<std::string> rows, std::vector<std::string> cols,
                          std::vector<double> weights) {
    const int16_t slot = module.FindFreeMemorySlot();
    MatrixContents contents{std::move(rows), std::move(cols), std::move(weights), "m", "m"};
    if (slot < 0 || !module.Memory(slot).TakeMatrix(std::move(contents))) return -1;
    module.AddLoadedMemory(slot);
    return slot;
}

struct ProtocolSetup {
    ScriptedDialogs dialogs;
    Session session{dialogs};
    MainModule& module = session.Memories();

    ProtocolSetup() { session.SetOptions(HandWorkedOptions()); }

    // One request's bytes served as the program serves them; the reply in UTF-8.
    std::string Ask(std::string_view request) { return session.ExecuteNetworkCommand(request).replyText; }
    const std::vector<std::string>& ReceivedLabels() const { return session.LastRequest().ReceivedLabels; }
    const std::vector<double>& ReceivedValues() const { return session.LastRequest().ReceivedValues; }

    int16_t Load(std::vector<std::string> rows, std::vector<std::string> cols, std::vector<double> weights) {
        return LoadMemory(module, std::move(rows), std::move(cols), std::move(weights));
    }

    // The memory of the worked example: rows dog and cat, columns bark and meow. With dog at 1
    // one step gives bark 0.46, meow 0.31, then dog 0.46² + 0.31² = 0.3077 and cat 0.
    int16_t LoadWorkedExample() { return Load({"dog", "cat"}, {"bark", "meow"}, {0.46, 0.31, 0.0, 0.0}); }
};

// The worked example's request: the 18 bytes of dog=1 and meow=0.50, each ended by CR LF.
inline constexpr const char* kWorkedRequest = "dog=1\r\nmeow=0.50\r\n";
inline constexpr const char* kWorkedReply = "dog=1\r\nmeow=0.5\r\nbark=0.46\r\n";

}  // namespace bam::testing
