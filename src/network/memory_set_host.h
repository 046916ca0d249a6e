#pragma once
// A NetworkCommandHost without a window: runs the clear and the bidirectional command on the
// memory set with fixed options and keeps the status texts they yield. For headless use
// (tests, benchmarks, fuzzing); the window is the host in the program.
#include <string>
#include <vector>

#include "memoryset/main_module.h"
#include "network/network_module.h"

namespace bam {

class MemorySetCommandHost : public NetworkCommandHost {
public:
    explicit MemorySetCommandHost(MainModule& module, InferenceOptions initialOptions = {})
        : options(initialOptions), module_(module) {}

    void MenuClearIOMatrix_Click() override;
    void MenuInferenceBidirection_Click() override;

    InferenceOptions options;
    std::vector<std::string> statusTexts;  // every status text, oldest first
    bool keepStatusTexts = true;           // false: keep none (long runs)

private:
    MainModule& module_;
};

}  // namespace bam
