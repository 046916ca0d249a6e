#pragma once
// Plants places in a module's label registry that no load ever makes (malformed ones, or a
// name at a place of another memory), so that the readers' guards against a damaged
// registry can be tested. The module's own commands cannot reach such a state.
#include <cstdint>
#include <string>

#include "memoryset/main_module.h"

namespace bam::testing {

struct RegistryTampering {
    static void AddPlace(MainModule& module, const std::string& label, int16_t slot, int16_t row, int16_t col) {
        module.Registry_.AddLabelOccurrence(label, slot, row, col);
    }
};

}  // namespace bam::testing
