// RecallResult and QueryResult: what recall() and query() return, read from the session's own
// outcome types; a query's JSON and plain texts are the command line's own.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "py_results.h"
#include "py_session.h"

namespace py = pybind11;

namespace bam::python {

// Presents finished recalls and queries to Python as read-only objects. BindResults registers two
// classes whose getters read the C++ outcome stored in the object and build a Python value on
// access; nothing here runs a session command. TupleList does the list building for both, with
// PairList as a shorthand for name and number pairs. Recall names are decoded afresh by NewText,
// while query labels come from the text store that the result points to. The end of a run is
// turned into a word by a switch shared by the end property and the repr.
const char* EndName(RecallEnd end) {
    switch (end) {
        case RecallEnd::Stable: return "stable";
        case RecallEnd::Cycle: return "cycle";
        case RecallEnd::StepLimit: return "step_limit";
        case RecallEnd::Cancelled: return "cancelled";
        case RecallEnd::NotSquare: return "not_square";
    }
    // Reached only by a value that no case lists. Leaving out a default lets a compiler warn when
    // an enumerator is added without its name.
    return "";
}

namespace {

// A new str of UTF-8 text.
PyObject* NewText(const std::string& text) {
    // The null error mode means strict decoding, so malformed UTF-8 raises UnicodeDecodeError. The
    // size is passed, so a NUL inside the text does not cut it short.
    PyObject* str = PyUnicode_DecodeUTF8(text.data(), static_cast<py::ssize_t>(text.size()), nullptr);
    if (!str) throw py::error_already_set();
    return str;
}

// [(text, value), ...] built with the interpreter's own calls, `text(pair)` giving a new
// reference to the str: a query's reply list is made on every query, and this is most of what
// a query costs beyond the session's own work.
template <class Pairs, class Text, class Value>
py::list TupleList(const Pairs& pairs, Text text, Value value) {
    // Created at full length with empty places, which the loop must fill before Python code sees
    // the list. An exception midway is harmless, as freeing a list skips empty places.
    py::list list(static_cast<py::ssize_t>(pairs.size()));
    py::ssize_t i = 0;
    for (const auto& pair : pairs) {
        // Owning the str from the start means it is released if the float or the tuple cannot be
        // made.
        const py::object first = py::reinterpret_steal<py::object>(text(pair));
        PyObject* second = PyFloat_FromDouble(value(pair));
        // Skipped when the float failed, so that one test below handles both failures and the
        // first Python error is the one raised.
        PyObject* tuple = second ? PyTuple_New(2) : nullptr;
        if (!tuple) {
            Py_XDECREF(second);
            throw py::error_already_set();
        }
        // PyTuple_SET_ITEM takes over a reference, yet first drops its own at the end of the pass.
        // The extra one balances this: the count goes from 1 to 2 and back to 1, held by the
        // tuple.
        PyTuple_SET_ITEM(tuple, 0, first.inc_ref().ptr());
        // The float's single reference moves into the tuple, so it must not be released
        // afterwards.
        PyTuple_SET_ITEM(tuple, 1, second);
        // Hands the tuple to the list without a bounds check; i stays in range because the loop
        // runs once per pair and the list has pairs.size() places.
        PyList_SET_ITEM(list.ptr(), i++, tuple);
    }
    return list;
}

py::list PairList(const std::vector<std::pair<std::string, double>>& pairs) {
    return TupleList(
        pairs, [](const auto& p) { return NewText(p.first); }, [](const auto& p) { return p.second; });
}

// The same for a query's lists, with the session's label texts.
py::list PairList(const PyQueryResult& r, const std::vector<std::pair<std::string, double>>& pairs) {
    return TupleList(
        pairs, [&](const auto& p) { return r.texts->NewReference(p.first); }, [](const auto& p) { return p.second; });
}

}  // namespace

// Neither class gets a constructor, so Python code cannot create these objects and receives them
// only from session calls.
void BindResults(py::module_& m) {
    py::class_<PyRecallResult>(m, "RecallResult", "How a recall() ended, with the energies on the way.")
        .def_property_readonly(
            "steps", [](const PyRecallResult& r) { return r.run.steps; }, "The passes run.")
        .def_property_readonly(
            "stable", [](const PyRecallResult& r) { return r.run.end == RecallEnd::Stable; },
            "Whether the last pass changed no activity by more than epsilon.")
        .def_property_readonly(
            "cycle", [](const PyRecallResult& r) { return r.run.cycle; },
            "The period (2 to 8) of the cycle the state entered, else 0.")
        .def_property_readonly(
            "end", [](const PyRecallResult& r) { return EndName(r.run.end); }, "'stable', 'cycle' or 'step_limit'.")
        .def_property_readonly(
            "energy", [](const PyRecallResult& r) { return r.energy; }, "The total energy of the end state.")
        .def_property_readonly(
            "energies", [](const PyRecallResult& r) { return PairList(r.energies); },
            "[(memory name, energy), ...] of the end state, slots ascending.")
        .def_property_readonly(
            "step_energies",
            [](const PyRecallResult& r) {
                // A new array is filled on each access, so writing to it in NumPy leaves the
                // stored result as it was.
                py::array_t<double> a(static_cast<py::ssize_t>(r.run.energies.size()));
                std::copy(r.run.energies.begin(), r.run.energies.end(), a.mutable_data());
                return a;
            },
            "The total energy before the first pass and after every pass (steps + 1 values).")
        .def("__repr__", [](const PyRecallResult& r) {
            // The std::string is needed because two plain character pointers cannot be joined with
            // +. A stable run of 4 passes reads "RecallResult stable after 4 steps".
            return "<bam_workbench.RecallResult " + std::string(EndName(r.run.end)) + " after " +
                   std::to_string(r.run.steps) + " steps>";
        });

    py::class_<PyQueryResult>(m, "QueryResult",
                              R"(The reply of query(): what `bam-workbench --query ... --json` prints.)")
        .def_property_readonly(
            "pairs",
            [](const PyQueryResult& r) {
                // Both lambdas are used up before TupleList returns, so capturing r by reference
                // is sound.
                return TupleList(
                    r.outcome.pairs, [&](const ReplyPair& p) { return r.texts->NewReference(p.label); },
                    [](const ReplyPair& p) { return p.value; });
            },
            "[(label, value), ...]: the received pairs, then every label whose activity stands out.")
        .def_property_readonly(
            "steps", [](const PyQueryResult& r) { return r.outcome.run.steps; }, "The passes the request ran.")
        .def_property_readonly(
            "stable", [](const PyQueryResult& r) { return r.outcome.run.end == RecallEnd::Stable; },
            "Whether the last pass left the state unchanged.")
        .def_property_readonly(
            "cycle", [](const PyQueryResult& r) { return r.outcome.run.cycle; },
            "The period of the cycle the state entered, else 0.")
        .def_property_readonly(
            "energy", [](const PyQueryResult& r) { return r.outcome.energy; }, "The total energy of the end state.")
        .def_property_readonly(
            "energy_kind", [](const PyQueryResult& r) { return std::string(EnergyKey(r.outcome.energyKind)); },
            "Which energy `energy` is: \"bidirectional\" (-a.M.b) or \"hopfield\" (-1/2 a.M.a).")
        .def_property_readonly(
            "energies", [](const PyQueryResult& r) { return PairList(r, r.outcome.energies); },
            "[(memory name, energy), ...], slots ascending.")
        .def_property_readonly(
            "reply", [](const PyQueryResult& r) { return r.outcome.replyText; },
            "The reply text a network peer gets (lines ended by CR LF).")
        .def(
            "to_json", [](const PyQueryResult& r) { return FormatJsonReply(r.outcome); },
            "The reply as `--query ... --json` prints it, final line end included.")
        .def("__repr__", [](const PyQueryResult& r) {
            return "<bam_workbench.QueryResult " + std::to_string(r.outcome.pairs.size()) + " pairs>";
        });
}

}  // namespace bam::python
