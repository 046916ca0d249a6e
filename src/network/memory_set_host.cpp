/*
 * Runs each command directly on the module; keepStatusTexts decides only whether the resulting
 * text is stored, not whether the command runs.
 */
#include "network/memory_set_host.h"

namespace bam {

void MemorySetCommandHost::MenuClearIOMatrix_Click() {
    CommandResult result = module_.ClearIOMatrix();
    if (keepStatusTexts) statusTexts.push_back(std::move(result.statusText));
}

void MemorySetCommandHost::MenuInferenceBidirection_Click() {
    CommandResult result = module_.RunInference(InferenceDirection::Bidirection, options);
    if (keepStatusTexts) statusTexts.push_back(std::move(result.statusText));
}

}  // namespace bam
