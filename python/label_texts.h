#pragma once
// The Python str of each label text that results hand out, made once per session: decoding a
// Japanese label costs more than building the rest of a query's reply list, and a session's
// replies name the same labels again and again. Used with the GIL held only.
#include <cstddef>
#include <string>
#include <unordered_map>

#include <pybind11/pybind11.h>

namespace bam::python {

class LabelTexts {
public:
    // A new reference to the str of `text` (UTF-8); raises UnicodeDecodeError, as decoding
    // does, for bytes that are not UTF-8.
    PyObject* NewReference(const std::string& text);

private:
    // Beyond this many texts (requests may name labels no memory holds) the cache starts over.
    static constexpr size_t kMostKept = size_t{1} << 16;
    std::unordered_map<std::string, pybind11::object> texts_;
};

}  // namespace bam::python
