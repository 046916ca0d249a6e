// The Python module bam_workbench: the program's session, memories and results.
#include <pybind11/pybind11.h>

#include "core/version.h"
#include "py_session.h"

PYBIND11_MODULE(_bam_workbench, m) {
    m.doc() = "Bidirectional associative memories: the bam-workbench session from Python.";
    m.attr("__version__") = bam::kVersion;
    bam::python::BindMemory(m);
    bam::python::BindResults(m);
    bam::python::BindSession(m);
}
