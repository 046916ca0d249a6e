#include "memoryset/main_module.h"
#include "memoryset/messages.h"

namespace bam {

// Every doubled label's places take the mean of their activities: all places are read
// (summed in their order) before any is written. A malformed place shows its message once
// while the sum is taken and once while the mean is written, and adds and takes nothing;
// it still counts in the number the sum is divided by.
void MainModule::LinkLabelActivities() {
    Registry.ForEachDoubled([this](std::span<const LabelOccurrence> places) {
        if (places.empty()) return;
        double sum = 0.0;
        for (const LabelOccurrence& p : places) {
            const AssociativeMemoryClass& memory = MemorySlots_[p.slot];
            switch (SideOf(p)) {
                case PlaceSide::Row: sum = sum + memory.GetMatrixOutputRow(p.row); break;
                case PlaceSide::Col: sum = sum + memory.GetMatrixOutputCol(p.col); break;
                case PlaceSide::Malformed: dialogs_.showError(memoryset_messages::kBadLabelData); break;
            }
        }
        const double mean = sum / static_cast<double>(places.size());
        for (const LabelOccurrence& p : places) {
            AssociativeMemoryClass& memory = MemorySlots_[p.slot];
            switch (SideOf(p)) {
                case PlaceSide::Row: memory.SetMatrixOutputRow(p.row, mean); break;
                case PlaceSide::Col: memory.SetMatrixOutputCol(p.col, mean); break;
                case PlaceSide::Malformed: dialogs_.showError(memoryset_messages::kBadLabelData); break;
            }
        }
    });
}

}  // namespace bam
