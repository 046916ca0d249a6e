#pragma once
// The concept graph of a memory set as SVG text, for the Python module: the labels and
// weights the session's concept graph selects (with the tab's default settings), laid out by
// Graphviz as the window lays them out and written by the program's SVG writer
// (window/concept_graph_svg.h): one circle and one <text> per label and one line per drawn
// weight. Built only where Graphviz is.
#include <string>

#include "memoryset/main_module.h"

namespace bam::python {

std::string ConceptGraphSvg(const MainModule& module);

}  // namespace bam::python
