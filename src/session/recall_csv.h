#pragma once
// The CSV text of a recall run, for saving a run and reading it in other tools.
//
// The first line names the columns: "ステップ", the energy's name (EnergyName of the run's
// pass: "双方向エネルギー" or "ホップフィールドエネルギー"), then one column per label place
// in the order of the run's places (loaded slots ascending, in each its rows then its
// columns), named "<memory name> 行 <label>" or "<memory name> 列 <label>". Then one line per
// kept state, from the state before the first pass (numbered 0) to the last: the number of
// passes run, the total energy and every activity. A run that kept no states (too large to
// keep) has only the first two columns. Fields are quoted as spreadsheets expect
// (files::QuotedCsvField); numbers are in the shortest form that reads back to the same
// double (FormatShortest: "0.1", "-24", "1e-07", "nan", "inf"). Lines end with CR LF, the last one included.
// Plain C++; the text is UTF-8, as every text inside the program.
#include <cstdint>
#include <string>
#include <string_view>

#include "memoryset/main_module.h"
#include "session/recall.h"

namespace bam {

// The names a label place is known by, read from the memories as they are loaded now. A place
// that no longer exists (its memory closed since the run) has an empty label.
struct PlaceName {
    std::string memory;  // the memory's name (GetMatrixName)
    Side side = Side::Row;
    std::string label;
};
PlaceName NameOfPlace(const MainModule& module, const StatePlace& place);

// "<memory name> 行 <label>" or "<memory name> 列 <label>", unquoted.
std::string PlaceHeading(const PlaceName& name);

// The whole CSV text of `run`, the place names taken from `module`.
std::string RecallCsvText(const RecallRun& run, const MainModule& module);

}  // namespace bam
