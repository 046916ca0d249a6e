// Memory: one loaded memory of a session, as Python sees it — its names, its labels, its
// weights (a read-only view of a dense memory's own storage, or a SciPy CSR matrix of a
// compressed one) and its activities as NumPy arrays.
#include <atomic>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "py_memory.h"

namespace py = pybind11;

namespace bam::python {

namespace {

constexpr char kClosedMemory[] = "この連想メモリは閉じられています。";

// Keeps the session alive, and counts as a live view of the slot, for as long as a weight
// view exists.
struct WeightLease {
    // Holding the Python Session keeps the session pointer below valid for as long as the view
    // exists.
    py::object owner;
    PySession* session;
    int slot;
    // The destructor body runs before owner is released, so the session is still there to be
    // counted down. The session's lock is not held here, which is why the count is atomic.
    ~WeightLease() { --session->weightViews[static_cast<size_t>(slot)]; }
};

// Reads the loaded memory of `memory` under the session's lock; raises ValueError when the
// memory has been closed since the Memory object was made.
template <class Read>
auto ReadMemory(const PyMemory& memory, Read&& read) {
    // Set under the same lock as the read, so no command can close the memory between the check
    // and the read. The read runs without the GIL: it must not touch Python objects, and must
    // return copies, or pointers guarded in some other way.
    bool open = true;
    auto value = memory.session->Run([&](Session& session) {
        const AssociativeMemoryClass& m = session.Memories().Memory(memory.slot);
        open = memory.IsOpen();
        // A closed memory is not read at all; a value-initialised result of the same type stands
        // in and is dropped by the throw below, so what read returns must be
        // default-constructible.
        return open ? read(m) : decltype(read(m)){};
    });
    if (!open) throw py::value_error(kClosedMemory);
    return value;
}

// Creates a Python object, so it needs the GIL and is called on the result of ReadMemory, not
// inside it.
py::array_t<double> ArrayOf(const std::vector<double>& values) {
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

// With inputs true it collects the initial inputs, otherwise the current outputs. The index fits
// int16_t because a side holds at most 32767 labels, making 32766 the last one.
std::vector<double> RowActivities(const AssociativeMemoryClass& m, bool inputs) {
    std::vector<double> values(m.RowCount());
    for (size_t r = 0; r < values.size(); ++r) {
        const auto i = static_cast<int16_t>(r);
        values[r] = inputs ? m.GetMatrixInitialInputRow(i) : m.GetMatrixOutputRow(i);
    }
    return values;
}

std::vector<double> ColumnActivities(const AssociativeMemoryClass& m, bool inputs) {
    std::vector<double> values(m.ColumnCount());
    for (size_t c = 0; c < values.size(); ++c) {
        const auto i = static_cast<int16_t>(c);
        values[c] = inputs ? m.GetMatrixInitialInputCol(i) : m.GetMatrixOutputCol(i);
    }
    return values;
}

// A pointer into the memory's own storage with its shape; the defaults serve as the unused result
// for a closed memory.
struct DenseWeights {
    const double* data = nullptr;
    size_t rows = 0, cols = 0;
};

// The dense memory's own weights, seen without a copy and not writable.
py::array DenseView(const PyMemory& memory) {
    const DenseWeights w = ReadMemory(memory, [&](const AssociativeMemoryClass& m) {
        // Counting in the same locked step that reads the pointer leaves no gap in which another
        // memory could be taken into the slot and move the weights. For a closed memory this does
        // not run, so the count stays untouched.
        ++memory.session->weightViews[static_cast<size_t>(memory.slot)];  // under the lock
        // The null buffer is only good for a dense memory, whose row 0 is returned in place. The
        // view reaches the other rows from this pointer, so they must follow one another without
        // gaps.
        return DenseWeights{m.ReadWeightRow(0, nullptr), m.RowCount(), m.ColumnCount()};
    });
    auto* lease = new WeightLease{memory.owner, memory.session, memory.slot};
    // The array holds this capsule as its base, as do slices made from it, so the lease ends and
    // the count drops only when the last of them is gone.
    const py::capsule base(lease, [](void* p) { delete static_cast<WeightLease*>(p); });
    const auto rows = static_cast<py::ssize_t>(w.rows), cols = static_cast<py::ssize_t>(w.cols);
    // Strides are in bytes: with 3 columns a row step is 24 and a column step 8, so [1, 2] lies at
    // byte 40. Passing a base makes pybind11 refer to the data; without one it would copy it.
    py::array_t<double> view(
        {rows, cols}, {cols * static_cast<py::ssize_t>(sizeof(double)), static_cast<py::ssize_t>(sizeof(double))},
        w.data, base);
    // Without this, Python could assign to the weights while bypassing the session's lock.
    py::detail::array_proxy(view.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return view;
}

// Row r owns the entries from rowStart[r] up to, but not including, rowStart[r + 1], so rowStart
// has one entry more than there are rows. A first row storing column 1 and a second storing
// columns 0 and 2 give columns 1, 0, 2 and rowStart 0, 1, 3.
struct CompressedRows {
    std::vector<int64_t> rowStart{0};
    std::vector<int32_t> columns;
    std::vector<double> values;
    size_t rows = 0, cols = 0;
};

// The weights of a compressed memory as a SciPy CSR matrix (the stored weights of each row,
// columns ascending); a dense copy when SciPy is missing.
py::object CompressedWeights(const PyMemory& memory) {
    // Everything is gathered into plain vectors first, since the GIL is released here; the Python
    // arrays are made from them afterwards.
    CompressedRows csr = ReadMemory(memory, [&](const AssociativeMemoryClass& m) {
        CompressedRows rows;
        rows.rows = m.RowCount();
        rows.cols = m.ColumnCount();
        rows.columns.reserve(m.MatrixNonZeroCount());
        rows.values.reserve(m.MatrixNonZeroCount());
        std::vector<double> buffer(rows.cols);
        for (size_t r = 0; r < rows.rows; ++r) {
            // Read through the returned pointer, not through buffer, as the row need not have been
            // written there.
            const double* row = m.ReadWeightRow(static_cast<int>(r), buffer.data());
            for (size_t c = 0; c < rows.cols; ++c) {
                if (!SparseWeights::Stored(row[c])) continue;
                rows.columns.push_back(static_cast<int32_t>(c));
                rows.values.push_back(row[c]);
            }
            // Pushed for a row without stored weights too; it repeats the previous value, which
            // marks the row as empty.
            rows.rowStart.push_back(static_cast<int64_t>(rows.values.size()));
        }
        return rows;
    });
    py::object sparse;
    // Only the import is guarded: an error from building the matrix further down reaches the
    // caller.
    try {
        sparse = py::module_::import("scipy.sparse");
    } catch (const py::error_already_set&) {
        py::array_t<double> dense({static_cast<py::ssize_t>(csr.rows), static_cast<py::ssize_t>(csr.cols)});
        double* out = dense.mutable_data();
        // A new array_t is not initialised, so the places without a stored weight must be zeroed
        // before the others are filled in.
        std::fill(out, out + csr.rows * csr.cols, 0.0);
        for (size_t r = 0; r < csr.rows; ++r) {
            for (auto k = csr.rowStart[r]; k < csr.rowStart[r + 1]; ++k) {
                out[r * csr.cols + static_cast<size_t>(csr.columns[static_cast<size_t>(k)])] =
                    csr.values[static_cast<size_t>(k)];
            }
        }
        return dense;
    }
    // Given no base, these arrays copy the vectors and so outlive csr.
    py::array_t<double> data(static_cast<py::ssize_t>(csr.values.size()), csr.values.data());
    py::array_t<int32_t> indices(static_cast<py::ssize_t>(csr.columns.size()), csr.columns.data());
    py::array_t<int64_t> indptr(static_cast<py::ssize_t>(csr.rowStart.size()), csr.rowStart.data());
    // The shape is passed because SciPy would otherwise infer the width from the largest column
    // index and lose trailing columns without stored weights.
    return sparse.attr("csr_matrix")(py::make_tuple(data, indices, indptr),
                                     py::arg("shape") = py::make_tuple(csr.rows, csr.cols));
}

}  // namespace

// Being loaded is not enough, as the slot may hold a later memory. If the count was 3 when this
// one was listed, closing it makes it 4, and the object stays closed whatever is loaded there
// next.
bool PyMemory::IsOpen() const {
    return session->session.Memories().Memory(slot).IsMatrixLoaded() &&
           session->closings[static_cast<size_t>(slot)] == closing;
}

// No constructor is bound, so Python code cannot make a Memory itself.
void BindMemory(py::module_& m) {
    py::class_<PyMemory>(m, "Memory", R"(One loaded memory of a Session.

A Memory names its slot; once the memory is closed every attribute raises ValueError.)")
        .def_property_readonly(
            "slot", [](const PyMemory& p) { return p.slot; }, "The slot (0 to 255) the memory is held in.")
        .def_property_readonly(
            "name", [](const PyMemory& p) { return ReadMemory(p, [](const auto& m) { return m.GetMatrixName(); }); },
            "The name shown in the memory list (the file's or the folder's name).")
        .def_property_readonly(
            "path", [](const PyMemory& p) { return ReadMemory(p, [](const auto& m) { return m.GetMatrixPath(); }); },
            "Where the memory was loaded from or last saved to; empty for a memory added from an array.")
        .def_property_readonly(
            "rows",
            [](const PyMemory& p) {
                // Builds C++ strings while the GIL is released; pybind11 turns the vector into a
                // list once it is held again.
                return ReadMemory(p, [](const AssociativeMemoryClass& m) {
                    std::vector<std::string> labels;
                    for (size_t r = 0; r < m.RowCount(); ++r)
                        labels.push_back(m.GetMatrixLabelRow(static_cast<int16_t>(r)));
                    return labels;
                });
            },
            "The row labels, in order.")
        .def_property_readonly(
            "columns",
            [](const PyMemory& p) {
                return ReadMemory(p, [](const AssociativeMemoryClass& m) {
                    std::vector<std::string> labels;
                    for (size_t c = 0; c < m.ColumnCount(); ++c)
                        labels.push_back(m.GetMatrixLabelCol(static_cast<int16_t>(c)));
                    return labels;
                });
            },
            "The column labels, in order.")
        .def_property_readonly(
            "shape",
            [](const PyMemory& p) {
                // A pair carries the sizes out, because a Python tuple may only be made with the
                // GIL back.
                const auto shape = ReadMemory(p, [](const AssociativeMemoryClass& m) {
                    return std::pair<size_t, size_t>(m.RowCount(), m.ColumnCount());
                });
                return py::make_tuple(shape.first, shape.second);
            },
            "(rows, columns): the number of row labels and of column labels.")
        .def_property_readonly(
            "is_sparse", [](const PyMemory& p) { return ReadMemory(p, [](const auto& m) { return m.IsSparse(); }); },
            "Whether the weights are held in the compressed form (at most 10 % of them not zero).")
        .def_property_readonly(
            "weights",
            [](const PyMemory& p) -> py::object {
                // A compressed memory must be turned aside here, as DenseView passes no row
                // buffer.
                if (ReadMemory(p, [](const auto& m) { return m.IsSparse(); })) return CompressedWeights(p);
                return DenseView(p);
            },
            R"(The weights, row-major: weight [r, c] joins row label r and column label c.

A dense memory gives a read-only NumPy view of its own storage, without a copy: it shows every
later change of the weights (learn, noise, normalise). A compressed memory gives a
scipy.sparse.csr_matrix copy (a dense NumPy copy when SciPy is not installed).)")
        .def_property_readonly(
            "row_activities",
            [](const PyMemory& p) {
                return ArrayOf(ReadMemory(p, [](const auto& m) { return RowActivities(m, false); }));
            },
            "The activity of every row label, as a new NumPy array.")
        .def_property_readonly(
            "column_activities",
            [](const PyMemory& p) {
                return ArrayOf(ReadMemory(p, [](const auto& m) { return ColumnActivities(m, false); }));
            },
            "The activity of every column label, as a new NumPy array.")
        .def_property_readonly(
            "row_inputs",
            [](const PyMemory& p) {
                return ArrayOf(ReadMemory(p, [](const auto& m) { return RowActivities(m, true); }));
            },
            "The initial input of every row label, as a new NumPy array.")
        .def_property_readonly(
            "column_inputs",
            [](const PyMemory& p) {
                return ArrayOf(ReadMemory(p, [](const auto& m) { return ColumnActivities(m, true); }));
            },
            "The initial input of every column label, as a new NumPy array.")
        .def_property_readonly(
            "energy", [](const PyMemory& p) { return ReadMemory(p, [](const auto& m) { return m.MatrixEnergy(); }); },
            "The energy of the memory's current state, -sum_i a_i sum_j M_ij b_j.")
        .def("__repr__", [](const PyMemory& p) {
            // The text starts inside the quotes opened below: slot 2 holding words with 3 rows and
            // 4 columns gives <bam_workbench.Memory slot 2 'words', 3 x 4>.
            const auto text = ReadMemory(p, [](const AssociativeMemoryClass& m) {
                return m.GetMatrixName() + "', " + std::to_string(m.RowCount()) + " x " +
                       std::to_string(m.ColumnCount());
            });
            return "<bam_workbench.Memory slot " + std::to_string(p.slot) + " '" + text + ">";
        });
}

}  // namespace bam::python
