/*
 * Writes a recall run as CSV, heading first and then one line per step. The numbers come from the
 * run, while the column names are looked up in the module through NameOfPlace and PlaceHeading at
 * the time of writing. The columns follow run.places, which must be in the same order as the
 * activities in each state.
 */
#include "session/recall_csv.h"

#include <algorithm>

#include "core/shortest_number.h"
#include "files/activities_file.h"

namespace bam {

namespace {

// The texts of the CSV heading.
constexpr std::string_view kStepHeading = "ステップ";
constexpr std::string_view kRowSide = "行";
constexpr std::string_view kColSide = "列";

// Formats in a stack buffer, which spares a temporary string for each number; a long run has steps
// times places of them.
void AppendNumber(std::string& text, double value) {
    char buffer[kShortestNumberRoom];
    text.append(buffer, WriteShortestNumber(buffer, value));
}

}  // namespace

// Fills in as much as can be found: the side in every case, the memory name if the slot is loaded,
// the label if the index exists too.
PlaceName NameOfPlace(const MainModule& module, const StatePlace& place) {
    PlaceName name;
    name.side = place.side;
    // Checked first, so that Memory is not asked for a slot outside the range.
    if (place.slot < 0 || place.slot >= kSlotCount) return name;
    const AssociativeMemoryClass& memory = module.Memory(place.slot);
    if (!memory.IsMatrixLoaded()) return name;
    name.memory = memory.GetMatrixName();
    const int16_t last = place.side == Side::Row ? memory.GetMatrixSizeRow() : memory.GetMatrixSizeCol();
    if (place.index >= 0 && place.index <= last) {
        name.label =
            place.side == Side::Row ? memory.GetMatrixLabelRow(place.index) : memory.GetMatrixLabelCol(place.index);
    }
    return name;
}

std::string PlaceHeading(const PlaceName& name) {
    std::string heading = name.memory;
    heading.append(" ").append(name.side == Side::Row ? kRowSide : kColSide).append(" ").append(name.label);
    return heading;
}

std::string RecallCsvText(const RecallRun& run, const MainModule& module) {
    const bool withStates = !run.states.empty();
    std::string text;
    text.append(kStepHeading).append(",").append(EnergyName(run.pass));
    if (withStates) {
        for (const StatePlace& place : run.places) {
            text += ',';
            // A place that is gone still gets its column, otherwise the later headings would stand
            // over the wrong activities. Quoting is applied to the finished heading, so a comma in
            // a name stays inside the field.
            text += files::QuotedCsvField(PlaceHeading(NameOfPlace(module, place)));
        }
    }
    text += "\r\n";

    // One line per kept state; a run keeps its energies and states for the same steps.
    const size_t lines = std::max(run.energies.size(), withStates ? run.states.size() : size_t{0});
    for (size_t step = 0; step < lines; ++step) {
        text += std::to_string(step);
        text += ',';
        // Without an energy the field stays empty, but its comma is already written and the
        // activities keep their columns.
        if (step < run.energies.size()) AppendNumber(text, run.energies[step]);
        if (withStates && step < run.states.size()) {
            for (const double activity : run.states[step]) {
                text += ',';
                AppendNumber(text, activity);
            }
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace bam
