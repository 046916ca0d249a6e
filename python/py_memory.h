#pragma once
// The C++ side of a Python Memory object: which session and slot it names.
#include <cstdint>

#include <pybind11/pybind11.h>

#include "py_session.h"

namespace bam::python {

struct PyMemory {
    pybind11::object owner;  // the Python Session, kept alive by the Memory
    PySession* session;
    int slot;
    uint64_t closing;  // the slot's closing count when the memory was listed
    // Whether the memory is still the one loaded in the slot; call under the session's lock.
    bool IsOpen() const;
};

}  // namespace bam::python
