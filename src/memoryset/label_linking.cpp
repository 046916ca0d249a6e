#include "memoryset/main_module.h"
#include "memoryset/messages.h"

namespace bam {

namespace {

// Kept out of the loops below: the registry never makes a malformed place by itself.
[[gnu::cold, gnu::noinline]] void ShowBadLabelData(Dialogs& dialogs) {
    dialogs.ShowError(memoryset_messages::kBadLabelData);
}

}  // namespace

// Every doubled label's places take the mean of their activities: all places are read
// (summed in their order) before any is written. A malformed place shows its message once
// while the sum is taken and once while the mean is written, and adds and takes nothing;
// it still counts in the number the sum is divided by.
void MainModule::LinkLabelActivities() {
    Registry_.ForEachDoubled([this](std::span<const LabelOccurrence> places) {
        if (places.empty()) return;
        double sum = 0.0;
        for (const LabelOccurrence& p : places) {
            const std::optional<Side> side = SideOf(p);
            if (!side) [[unlikely]] {
                ShowBadLabelData(dialogs_);
                continue;
            }
            const AssociativeMemoryClass& memory = MemorySlots_[p.slot];
            sum = sum + (*side == Side::Row ? memory.GetMatrixOutputRow(p.row) : memory.GetMatrixOutputCol(p.col));
        }
        const double mean = sum / static_cast<double>(places.size());
        for (const LabelOccurrence& p : places) {
            const std::optional<Side> side = SideOf(p);
            if (!side) [[unlikely]] {
                ShowBadLabelData(dialogs_);
                continue;
            }
            AssociativeMemoryClass& memory = MemorySlots_[p.slot];
            if (*side == Side::Row) {
                memory.SetMatrixOutputRow(p.row, mean);
            } else {
                memory.SetMatrixOutputCol(p.col, mean);
            }
        }
    });
}

}  // namespace bam
