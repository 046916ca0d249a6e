/*
 * Looks a label's text up in a map and decodes it into a str on a miss, giving the caller a
 * reference of its own.
 */
#include "label_texts.h"

namespace py = pybind11;

namespace bam::python {

PyObject* LabelTexts::NewReference(const std::string& text) {
    auto found = texts_.find(text);
    if (found == texts_.end()) {
        PyObject* str = PyUnicode_DecodeUTF8(text.data(), static_cast<py::ssize_t>(text.size()), nullptr);
        if (!str) throw py::error_already_set();
        // Clearing before the insert keeps found valid.
        if (texts_.size() >= kMostKept) texts_.clear();
        found = texts_.emplace(text, py::reinterpret_steal<py::object>(str)).first;
    }
    return found->second.inc_ref().ptr();
}

}  // namespace bam::python
