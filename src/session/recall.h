#pragma once
// Recall until stable: a pass over every loaded memory, repeated until the state no longer
// changes (stable), comes back to a state of 2 to 8 steps before (a cycle), or the step limit
// is reached; with the energy of the state after every step.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/side.h"
#include "memoryset/main_module.h"

namespace bam {

enum class RecallPass { Bidirectional, Hopfield };

struct RecallSettings {
    RecallPass pass = RecallPass::Bidirectional;
    double epsilon = 1e-6;  // largest change of an activity that still counts as none
    int maxSteps = 100;
};

enum class RecallEnd { Stable, Cycle, StepLimit, Cancelled, NotSquare };

// One label place, as the state vectors list them: loaded slots ascending, in each its rows
// then its columns.
struct StatePlace {
    int16_t slot;
    Side side;
    int16_t index;
};

struct RecallRun {
    RecallPass pass = RecallPass::Bidirectional;  // the pass, and so the energy, of the run
    RecallEnd end = RecallEnd::StepLimit;
    int steps = 0;  // passes run
    int cycle = 0;  // the period k of a cycle, else 0
    // Total energy before the first step and after every step (steps + 1 values), when the run
    // kept energies; empty otherwise.
    std::vector<double> energies;
    // Every label's activity before the first step and after every step, in the order of
    // `places`; empty when the run was too large to keep them.
    std::vector<std::vector<double>> states;
    std::vector<StatePlace> places;
};

// Every activity of every loaded memory, in state order.
std::vector<double> ActivityState(const MainModule& module);
std::vector<StatePlace> StatePlaces(const MainModule& module);
// The largest absolute difference of two states of the same memory set.
double LargestChange(const std::vector<double>& a, const std::vector<double>& b);
// The energy a pass lowers, of one memory: for the bidirectional pass the energy of the row
// and the column activities (MatrixEnergy), for the Hopfield pass the Hopfield energy of the
// row activities (MatrixHopfieldEnergy), which only a square memory has. Nothing for a memory
// that is not loaded, or not square in a Hopfield run (such a memory takes no Hopfield step).
std::optional<double> MemoryEnergy(const AssociativeMemoryClass& memory, RecallPass pass);
// The total of MemoryEnergy over the loaded memories, in slot order.
double TotalEnergy(const MainModule& module, RecallPass pass = RecallPass::Bidirectional);
// The name of that energy, as the status line, the chart, the table and the CSV show it:
// "双方向エネルギー" or "ホップフィールドエネルギー".
const char* EnergyName(RecallPass pass);
// The same for JSON: "bidirectional" or "hopfield" (the names of --pass).
const char* EnergyKey(RecallPass pass);

// The status text of a finished run, for example
// "安定しました: 12 回  双方向エネルギー -24.0000000".
std::string RecallStatusText(const RecallRun& run, double energy);

}  // namespace bam
