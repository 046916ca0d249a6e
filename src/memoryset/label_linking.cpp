#include "memoryset/main_module.h"

namespace bam {

// Every doubled label's places take the mean of their activities: all places are read
// (summed in their order) before any is written.
void MainModule::LinkLabelActivities() {
    Registry.ForEachDoubled([this](std::span<const LabelOccurrence> places) {
        if (places.empty()) return;
        double sum = 0.0;
        for (const LabelOccurrence& p : places) {
            const AssociativeMemoryClass& memory = MemorySlots_[p.slot];
            sum = sum + (p.col < 0 ? memory.GetMatrixOutputRow(p.row) : memory.GetMatrixOutputCol(p.col));
        }
        const double mean = sum / static_cast<double>(places.size());
        for (const LabelOccurrence& p : places) {
            AssociativeMemoryClass& memory = MemorySlots_[p.slot];
            if (p.col < 0) {
                memory.SetMatrixOutputRow(p.row, mean);
            } else {
                memory.SetMatrixOutputCol(p.col, mean);
            }
        }
    });
}

}  // namespace bam
