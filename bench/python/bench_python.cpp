// Speed of the Python module against the C++ it calls, all in one run:
//
//   BM_SessionQuery          RunQuery(session, {"犬=1"}) on a C++ session holding the samples
//   BM_PythonQuery           s.query({"犬": 1.0}).pairs from Python on the same samples
//   BM_Bidirectional/4096    one MatrixCalculationBidirection on a 4096 x 4096 memory (the
//                            step of bench_memory: sigmoid, filter, random term, every
//                            activity non-zero), made by the session's AddMemory as the
//                            Python one is
//   BM_PythonStep/4096       s.step("bidirectional") from Python on a session holding the same
//                            memory, in the same state
//   BM_NumpyCopy/4096        w.copy() of a 4096 x 4096 float64 array, from Python
//   BM_PythonAddMemory/4096  s.add_memory(w, rows, columns, "m") then s.close(m), from Python
//
// The targets: BM_PythonQuery <= 1.3 x BM_SessionQuery, BM_PythonStep/4096 <= 1.05 x
// BM_Bidirectional/4096, BM_PythonAddMemory/4096 <= 2 x BM_NumpyCopy/4096. Compare medians of
//   bench_python --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                --benchmark_report_aggregates_only=true
//
// Each Python figure runs one compiled statement per iteration through the interpreter, as a
// script's loop would.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/random.h"
#include "memory/associative_memory.h"
#include "session/query.h"
#include "session/session.h"

namespace py = pybind11;

namespace {

constexpr size_t kStepSize = 4096;

// Weights in [-1, 1) scaled so that the sums stay of order one (as bench_memory's).
std::vector<double> RandomWeights(size_t rows, size_t cols) {
    bam::RandomGenerator random(12345);
    std::vector<double> weights(rows * cols);
    const double scale = 2.0 / static_cast<double>(rows < cols ? cols : rows);
    for (double& w : weights) w = (static_cast<double>(random.NextFloat()) - 0.5) * scale;
    return weights;
}

std::vector<std::string> Labels(char prefix, size_t count) {
    std::vector<std::string> labels(count);
    for (size_t i = 0; i < count; ++i) labels[i] = prefix + std::to_string(i);
    return labels;
}

// The interpreter's globals for the Python figures, with `bw` imported.
py::dict PythonGlobals() {
    py::dict globals;
    globals["__builtins__"] = py::module_::import("builtins");
    globals["bw"] = py::module_::import("bam_workbench");
    globals["np"] = py::module_::import("numpy");
    return globals;
}

// Runs `statement` once per iteration in `globals`.
void TimeStatement(benchmark::State& state, const char* statement, py::dict& globals) {
    const py::object code = py::reinterpret_steal<py::object>(Py_CompileString(statement, "<bench>", Py_file_input));
    if (!code) throw py::error_already_set();
    for (auto _ : state) {
        PyObject* result = PyEval_EvalCode(code.ptr(), globals.ptr(), globals.ptr());
        if (!result) throw py::error_already_set();
        Py_DECREF(result);
    }
}

void BM_SessionQuery(benchmark::State& state) {
    bam::SilentDialogs dialogs;
    bam::Session session(dialogs);
    session.LoadStartupMemories(BAM_SAMPLE_WORDS);
    if (session.LoadedMemoryCount() != 3) std::abort();
    const std::vector<std::string> pieces = {"犬=1"};
    for (auto _ : state) {
        bam::QueryOutcome outcome = bam::RunQuery(session, pieces);
        benchmark::DoNotOptimize(outcome.pairs.data());
    }
}

void BM_PythonQuery(benchmark::State& state) {
    py::dict globals = PythonGlobals();
    py::exec(R"(
import pathlib
s = bw.Session()
for path in sorted(pathlib.Path(")" BAM_SAMPLE_WORDS R"(").glob("*.csv")):
    s.open_csv(path)
values = {"犬": 1.0}
)",
             globals);
    TimeStatement(state, "s.query(values).pairs", globals);
}

void BM_Bidirectional(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    // The memory is made as add_memory makes the Python one (the session's AddMemory from a
    // buffer), so that both steps read weights held in the same kind of storage.
    bam::SilentDialogs dialogs;
    bam::Session session(dialogs);
    const std::vector<double> weights = RandomWeights(n, n);
    const int slot = session.AddMemory(Labels('r', n), Labels('c', n), weights.data(), "bench");
    if (slot < 0) std::abort();
    bam::AssociativeMemoryClass& memory = session.Memories().Memory(slot);
    for (size_t r = 0; r < n; r += 97) memory.SetMatrixInitialInputRow(static_cast<int16_t>(r), 1.0);
    memory.MatrixCalculationBidirection(1, true, true, true);  // every activity non-zero from here on
    for (auto _ : state) {
        memory.MatrixCalculationBidirection(1, true, true, true);
        benchmark::DoNotOptimize(memory.GetMatrixOutputRow(0));
    }
}

// A Python session holding the 4096 x 4096 memory of RandomWeights, as `s`, its weights as `w`
// and its labels as `rows` and `columns`.
py::dict PythonWithMemory(size_t n, bool load) {
    py::dict globals = PythonGlobals();
    const std::vector<double> weights = RandomWeights(n, n);
    py::array_t<double> w({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(n)});
    std::copy(weights.begin(), weights.end(), w.mutable_data());
    globals["w"] = w;
    globals["rows"] = py::cast(Labels('r', n));
    globals["columns"] = py::cast(Labels('c', n));
    py::exec("s = bw.Session(random_seed=1)", globals);
    if (load) {
        py::exec(R"(
m = s.add_memory(w, rows, columns, "bench")
s.set_inputs({rows[i]: 1.0 for i in range(0, len(rows), 97)})
s.step("bidirectional")
)",
                 globals);
    }
    return globals;
}

void BM_PythonStep(benchmark::State& state) {
    py::dict globals = PythonWithMemory(static_cast<size_t>(state.range(0)), true);
    TimeStatement(state, "s.step('bidirectional')", globals);
}

void BM_NumpyCopy(benchmark::State& state) {
    py::dict globals = PythonWithMemory(static_cast<size_t>(state.range(0)), false);
    TimeStatement(state, "c = w.copy()", globals);
}

void BM_PythonAddMemory(benchmark::State& state) {
    py::dict globals = PythonWithMemory(static_cast<size_t>(state.range(0)), false);
    TimeStatement(state, "s.close(s.add_memory(w, rows, columns, 'm'))", globals);
}

}  // namespace

BENCHMARK(BM_SessionQuery);
BENCHMARK(BM_PythonQuery);
BENCHMARK(BM_Bidirectional)->Arg(kStepSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonStep)->Arg(kStepSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NumpyCopy)->Arg(kStepSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonAddMemory)->Arg(kStepSize)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // NumPy's OpenBLAS starts a thread per core that spins for a while after it starts; none of
    // these figures uses BLAS, and the spinning threads only take cores from the ones measured.
    setenv("OPENBLAS_NUM_THREADS", "1", 0);
    py::scoped_interpreter python;
    py::module_::import("sys").attr("path").attr("insert")(0, BAM_PYTHON_DIR);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
