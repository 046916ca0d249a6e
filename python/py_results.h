#pragma once
// The C++ side of the Python result objects: what a recall and a query returned.
#include <string>
#include <utility>
#include <vector>

#include <pybind11/pybind11.h>

#include "label_texts.h"
#include "session/query.h"
#include "session/recall.h"

namespace bam::python {

struct PyRecallResult {
    RecallRun run;
    double energy = 0.0;                                   // total energy of the end state
    std::vector<std::pair<std::string, double>> energies;  // per memory name, slot ascending
};

struct PyQueryResult {
    QueryOutcome outcome;
    pybind11::object owner;  // the Python Session, kept alive for its label texts
    LabelTexts* texts;       // the session's
};

// How a run ended, as the result names it.
const char* EndName(RecallEnd end);

}  // namespace bam::python
