#pragma once
// A memory set with the protocol on top, for the network tests: memories are built from
// label lists and weights, and the commands run with options that make every activity easy
// to work out by hand (cut-off, no filter, no random term, no linking, no hold), so a reply
// can be compared byte for byte.
#include <string>
#include <vector>

#include "memoryset/main_module.h"
#include "network/memory_set_host.h"
#include "network/network_module.h"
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

struct ProtocolSetup {
    ScriptedDialogs dialogs;
    MainModule module{dialogs};
    MemorySetCommandHost host{module, HandWorkedOptions()};
    NetworkModule protocol{module, host};

    // Loads a memory into the lowest free slot and registers it; returns the slot.
    int16_t Load(std::vector<std::string> rows, std::vector<std::string> cols,
                 std::vector<double> weights) {
        const int16_t slot = module.FindFreeMemorySlot();
        MatrixContents contents{std::move(rows), std::move(cols), std::move(weights), "m", "m"};
        if (slot < 0 || !module.Memory(slot).TakeMatrix(std::move(contents))) return -1;
        module.AddLoadedMemory(slot);
        return slot;
    }

    // The memory of the worked example: rows dog and cat, columns bark and meow. With dog at 1
    // one step gives bark 0.46, meow 0.31, then dog 0.46² + 0.31² = 0.3077 and cat 0.
    int16_t LoadWorkedExample() {
        return Load({"dog", "cat"}, {"bark", "meow"}, {0.46, 0.31, 0.0, 0.0});
    }
};

// The worked example's request: the 18 bytes of dog=1 and meow=0.50, each ended by CR LF.
inline constexpr const char* kWorkedRequest = "dog=1\r\nmeow=0.50\r\n";
inline constexpr const char* kWorkedReply = "dog=1\r\nmeow=0.5\r\nbark=0.46\r\n";

}  // namespace bam::testing
