/*
 * Supplies the parts a recall run is made of and reported with: snapshots of all activities, the
 * distance between two snapshots, the energy of a state and the status text. The functions keep no
 * state of their own and only read the memories. ActivityState and StatePlaces walk the slots,
 * rows and columns in the same order, so entry i of one belongs to entry i of the other; a change
 * to one walk must be made in both.
 */
#include "session/recall.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace bam {

std::vector<double> ActivityState(const MainModule& module) {
    std::vector<double> state;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const AssociativeMemoryClass& memory = module.Memory(slot);
        if (!memory.IsMatrixLoaded()) continue;
        // The matrix sizes are last indices, not counts, hence the <=: a size of 2 means rows 0, 1
        // and 2.
        for (int16_t r = 0; r <= memory.GetMatrixSizeRow(); ++r) state.push_back(memory.GetMatrixOutputRow(r));
        for (int16_t c = 0; c <= memory.GetMatrixSizeCol(); ++c) state.push_back(memory.GetMatrixOutputCol(c));
    }
    return state;
}

std::vector<StatePlace> StatePlaces(const MainModule& module) {
    std::vector<StatePlace> places;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const AssociativeMemoryClass& memory = module.Memory(slot);
        if (!memory.IsMatrixLoaded()) continue;
        const auto s = static_cast<int16_t>(slot);
        for (int16_t r = 0; r <= memory.GetMatrixSizeRow(); ++r) places.push_back({s, Side::Row, r});
        for (int16_t c = 0; c <= memory.GetMatrixSizeCol(); ++c) places.push_back({s, Side::Column, c});
    }
    return places;
}

double LargestChange(const std::vector<double>& a, const std::vector<double>& b) {
    double largest = 0.0;
    // Entries beyond the shorter state are ignored, and two empty states differ by 0.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Two infinities of the same sign also give NaN here, so they do not count as unchanged.
        const double change = std::fabs(a[i] - b[i]);
        // A change that is not a number (an activity gone to NaN) never counts as settled,
        // whatever the bound: the largest change is then NaN, which no comparison passes.
        if (std::isnan(change)) return change;
        if (change > largest) largest = change;
    }
    return largest;
}

// The bidirectional energy is defined for any shape, so the square test comes after it and applies
// to the Hopfield pass alone.
std::optional<double> MemoryEnergy(const AssociativeMemoryClass& memory, RecallPass pass) {
    if (!memory.IsMatrixLoaded()) return std::nullopt;
    if (pass == RecallPass::Bidirectional) return memory.MatrixEnergy();
    if (memory.GetMatrixSizeRow() != memory.GetMatrixSizeCol()) return std::nullopt;
    return memory.MatrixHopfieldEnergy();
}

double TotalEnergy(const MainModule& module, RecallPass pass) {
    double total = 0.0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // A memory without an energy adds nothing, so a total of 0 can also mean that no memory
        // took part.
        if (const std::optional<double> energy = MemoryEnergy(module.Memory(slot), pass)) total += *energy;
    }
    return total;
}

const char* EnergyName(RecallPass pass) {
    return pass == RecallPass::Hopfield ? "ホップフィールドエネルギー" : "双方向エネルギー";
}

const char* EnergyKey(RecallPass pass) { return pass == RecallPass::Hopfield ? "hopfield" : "bidirectional"; }

// The energy is a parameter because run.energies may be empty.
std::string RecallStatusText(const RecallRun& run, double energy) {
    const std::string steps = std::to_string(run.steps) + " 回";
    const std::string energyText = std::string("  ") + EnergyName(run.pass) + " " + FormatSeven(energy);
    switch (run.end) {
        case RecallEnd::Stable: return "安定しました: " + steps + energyText;
        case RecallEnd::Cycle: return "周期 " + std::to_string(run.cycle) + " で振動しています: " + steps + energyText;
        // Here the count opens the sentence, as in "100 回で打ち切りました"; the other endings put it after
        // a colon.
        case RecallEnd::StepLimit: return steps + "で打ち切りました" + energyText;
        case RecallEnd::Cancelled: return "中止しました: " + steps + energyText;
        case RecallEnd::NotSquare: break;
    }
    // A run that ended as NotSquare has no status text, and the caller gets an empty string.
    return {};
}

}  // namespace bam
