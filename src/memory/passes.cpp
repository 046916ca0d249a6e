#include <algorithm>
#include <cmath>

#include "core/random.h"

#include "memory/associative_memory.h"
#include "memory/messages.h"
#include "memory/pass_kernels.h"
#include "memory/sparse_passes.h"
#include "memory/worker_pool.h"

namespace bam {
namespace {

// Outputs are handed out in blocks of this many, so that no two threads write into the same
// cache line and the row kernel keeps its full blocks.
constexpr size_t kOutputGrain = 8;
// Chunks per thread. Several let the others make up for a thread that starts late; the
// column sums keep one wide strip per thread, since narrower strips cut every row into
// shorter runs and stream worse.
constexpr size_t kRowChunksPerThread = 3;
constexpr size_t kColumnChunksPerThread = 1;

// One pass: the weighted sums of the outputs, then their activation.
struct PassJob {
    const double* weights;
    size_t rows;
    size_t cols;
    bool sumColumns;         // outputs are the columns (row-to-column, Hopfield) or the rows
    const double* input;     // the working input of the side the pass reads
    const uint32_t* listed;  // the inputs that are not zero, ascending, or null: every input
    size_t listedCount;
    size_t work;          // weights the sums cost, counted as weights read in order
    double* output;       // the activities the pass writes
    const double* terms;  // one random term per output, or null
    bool useSigmoid;
    double* keptSums = nullptr;      // or room for every output's sum before its random term
    const double* input2 = nullptr;  // or a second input the row sums are also taken over (rows
    double* sums2 = nullptr;         // only, every input read): its sums go to sums2
    size_t chunkCount = 0;           // set by RunPass
};

void RunPassChunk(const PassJob& job, size_t chunk) {
    const size_t outputs = job.sumColumns ? job.cols : job.rows;
    // Rows are handed out from the last to the first, columns from the first to the last: each
    // pass starts where the one before it, which read every row, has just been reading.
    const size_t part = job.sumColumns ? chunk : job.chunkCount - 1 - chunk;
    size_t begin, end;
    memory_detail::SplitRange(outputs, kOutputGrain, part, job.chunkCount, begin, end);
    if (begin == end) return;
    if (job.sumColumns && job.listed != nullptr) {
        memory_detail::SumColumnsOfRows(job.weights, job.cols, job.listed, job.listedCount, job.input, job.output,
                                        begin, end);
    } else if (job.sumColumns) {
        memory_detail::SumColumns(job.weights, job.rows, job.cols, job.input, job.output, begin, end);
    } else if (job.listed != nullptr) {
        memory_detail::SumRowsOfColumns(job.weights, job.cols, job.listed, job.listedCount, job.input, job.output,
                                        begin, end);
    } else {
        if (job.input2 != nullptr) {
            memory_detail::SumRowsTwice(job.weights, job.rows, job.cols, job.input, job.output, job.input2, job.sums2,
                                        begin, end);
        } else {
            memory_detail::SumRows(job.weights, job.rows, job.cols, job.input, job.output, begin, end);
        }
    }
    double* out = job.output;
    if (job.keptSums != nullptr) std::copy(out + begin, out + end, job.keptSums + begin);
    if (job.terms != nullptr) {
        for (size_t i = begin; i < end; ++i) out[i] = out[i] + job.terms[i];
    }
    if (job.useSigmoid) {
        memory_detail::SigmoidOf(out + begin, out + begin, end - begin);
    } else {
        memory_detail::CutOffOf(out + begin, out + begin, end - begin);
    }
}

void RunPass(PassJob& job) {
    const size_t outputs = job.sumColumns ? job.cols : job.rows;
    const size_t blocks = (outputs + kOutputGrain - 1) / kOutputGrain;
    static memory_detail::DenseThreadChoice columnPasses;
    static memory_detail::DenseThreadChoice rowPasses;
    const memory_detail::ThreadChoice::Job timed(job.sumColumns ? columnPasses : rowPasses, job.work);
    const int threads = timed.Threads();
    const size_t perThread = job.sumColumns ? kColumnChunksPerThread : kRowChunksPerThread;
    job.chunkCount = threads == 1 ? 1 : std::min(blocks, static_cast<size_t>(threads) * perThread);
    ParallelFor(job.chunkCount, threads, [&job](size_t chunk) { RunPassChunk(job, chunk); });
}

}  // namespace

void AssociativeMemoryClass::BuildWorkingInput(const std::vector<double>& activity,
                                               const std::vector<double>& initialInput, bool filter,
                                               std::vector<double>& workingInput) {
    if (filter) {
        memory_detail::FilterOf(activity.data(), initialInput.data(), workingInput.data(), activity.size());
    } else {
        std::copy(activity.begin(), activity.end(), workingInput.begin());
    }
}

const double* AssociativeMemoryClass::DrawRandomTerms(int16_t t, size_t count, bool UseRandomTerm) {
    if (!UseRandomTerm) return nullptr;
    // One draw per output, in output order, before any kernel runs: RandomTerm(t) with its
    // power of two taken once (the same value, so the same bits), drawn in blocks.
    const double amplitude = 0.01 * InitialInputValue;
    const double halving = std::pow(2.0, static_cast<double>(static_cast<int16_t>(-t)));
    memory_detail::RandomTermsOf(SharedRandom(), amplitude, halving, MatrixRandomTerms.data(), count);
    return MatrixRandomTerms.data();
}

size_t AssociativeMemoryClass::ListNonZeroInputs(const std::vector<double>& workingInput) {
    const size_t listed =
        memory_detail::ListNonZero(workingInput.data(), workingInput.size(), MatrixNonZeroInputs.data());
    // Every input is needed, or a weight that is not finite would turn a left-out zero input
    // into NaN: every weight is read.
    if (listed == workingInput.size() || !MatrixWeightsFinite) return workingInput.size();
    return listed;
}

void AssociativeMemoryClass::RunSparse(bool sumColumns, const std::vector<double>& activity,
                                       const std::vector<double>& initialInput, bool filter, std::vector<double>& input,
                                       std::vector<double>& output, int16_t t, bool useRandomTerm, bool useSigmoid) {
    RandomGenerator random = SharedRandom();
    memory_detail::SparsePass pass = SparsePassOf(random, t, useRandomTerm, useSigmoid);
    pass.sumColumns = sumColumns;
    pass.from = {activity.data(), initialInput.data(), filter, input.data()};
    pass.output = output.data();
    memory_detail::RunSparsePass(pass);
    SharedRandom() = random;
}

memory_detail::SparsePass AssociativeMemoryClass::SparsePassOf(RandomGenerator& random, int16_t t, bool useRandomTerm,
                                                               bool useSigmoid) {
    // The random terms are RandomTerm(t) with its power of two taken once (the same value, so
    // the same bits), drawn by the pass from a copy of the shared generator.
    memory_detail::SparsePass pass{};
    pass.weights = &MatrixSparseWeights;
    pass.listed = MatrixNonZeroInputs.data();
    pass.weightsFinite = MatrixWeightsFinite;
    pass.random = useRandomTerm ? &random : nullptr;
    pass.termAmplitude = 0.01 * InitialInputValue;
    pass.termHalving = std::pow(2.0, static_cast<double>(static_cast<int16_t>(-t)));
    pass.useSigmoid = useSigmoid;
    pass.rowBuffer = MatrixRowBuffer.data();
    return pass;
}

void AssociativeMemoryClass::RunSparseBidirection(int16_t t, bool useSigmoid, bool filter, bool useRandomTerm) {
    // The row-to-column pass builds the column side's working inputs from its outputs in the
    // same chunks, so the column-to-row pass starts on its sums at once.
    RandomGenerator random = SharedRandom();
    const memory_detail::WorkingInputs rows{MatrixOutputRow.data(), MatrixInitialInputRow.data(), filter,
                                            MatrixInputRow.data()};
    const memory_detail::WorkingInputs cols{MatrixOutputCol.data(), MatrixInitialInputCol.data(), filter,
                                            MatrixInputCol.data()};
    memory_detail::SparsePass toCols = SparsePassOf(random, t, useRandomTerm, useSigmoid);
    toCols.sumColumns = true;
    toCols.from = rows;
    toCols.next = &cols;
    toCols.output = MatrixOutputCol.data();
    const memory_detail::InputSummary colInputs = memory_detail::RunSparsePass(toCols);
    memory_detail::SparsePass toRows = SparsePassOf(random, t, useRandomTerm, useSigmoid);
    toRows.sumColumns = false;
    toRows.from = cols;
    toRows.ready = &colInputs;
    toRows.output = MatrixOutputRow.data();
    memory_detail::RunSparsePass(toRows);
    SharedRandom() = random;
}

void AssociativeMemoryClass::RunRowToColumn(std::vector<double>& output, int16_t t, bool filter, bool useRandomTerm,
                                            bool useSigmoid) {
    if (MatrixSparse) {
        return RunSparse(true, MatrixOutputRow, MatrixInitialInputRow, filter, MatrixInputRow, output, t, useRandomTerm,
                         useSigmoid);
    }
    BuildWorkingInput(MatrixOutputRow, MatrixInitialInputRow, filter, MatrixInputRow);
    // The rows of zero inputs are left out; the others stream in memory order as before.
    const size_t listed = ListNonZeroInputs(MatrixInputRow);
    const bool useList = listed < RowCount();
    PassJob job{.weights = MatrixAssociativeMemory.data(),
                .rows = RowCount(),
                .cols = ColumnCount(),
                .sumColumns = true,
                .input = MatrixInputRow.data(),
                .listed = useList ? MatrixNonZeroInputs.data() : nullptr,
                .listedCount = listed,
                .work = listed * ColumnCount(),
                .output = output.data(),
                .terms = DrawRandomTerms(t, ColumnCount(), useRandomTerm),
                .useSigmoid = useSigmoid};
    RunPass(job);
}

void AssociativeMemoryClass::MatrixCalculationRowToCol(int16_t CalculationTime, bool UseSigmoid,
                                                       bool UseForceStabilityFilter, bool UseRandomTerm) {
    if (!MatrixLoaded) return;
    RunRowToColumn(MatrixOutputCol, CalculationTime, UseForceStabilityFilter, UseRandomTerm, UseSigmoid);
}

void AssociativeMemoryClass::MatrixCalculationColToRow(int16_t CalculationTime, bool UseSigmoid,
                                                       bool UseForceStabilityFilter, bool UseRandomTerm) {
    if (!MatrixLoaded) return;
    if (MatrixSparse) {
        return RunSparse(false, MatrixOutputCol, MatrixInitialInputCol, UseForceStabilityFilter, MatrixInputCol,
                         MatrixOutputRow, CalculationTime, UseRandomTerm, UseSigmoid);
    }
    BuildWorkingInput(MatrixOutputCol, MatrixInitialInputCol, UseForceStabilityFilter, MatrixInputCol);
    // The energy of the state this pass leaves (energy.cpp) needs every row's sum over the
    // column activities, which this pass reads (see MatrixRowSums). Without the filter the
    // working inputs are those activities, so the pass's own sums are kept. With the filter
    // the pass sums filtered inputs, whose sums the energy cannot use: when the energy has
    // been asked for since the last such pass (a recall keeping its energies), the sums over
    // the activities are taken beside the pass's own, from the same reads of every row.
    const bool sumsBeside = UseForceStabilityFilter && MatrixEnergyAsked;
    MatrixEnergyAsked = false;
    MatrixRowSumsKept = !UseForceStabilityFilter || sumsBeside;
    if (MatrixRowSumsKept) {
        MatrixRowSums.resize(RowCount());
        MatrixRowSumsInput = MatrixOutputCol;
    }
    // Only the columns of non-zero inputs, when reading them out of order in every row costs
    // less than reading whole rows (not with sums beside, which need every column).
    const size_t listed = ListNonZeroInputs(MatrixInputCol);
    const size_t listedCost =
        listed < ColumnCount() ? memory_detail::ListedColumnsCost(MatrixNonZeroInputs.data(), listed) : ColumnCount();
    const bool useList = !sumsBeside && listedCost < ColumnCount();
    PassJob job{.weights = MatrixAssociativeMemory.data(),
                .rows = RowCount(),
                .cols = ColumnCount(),
                .sumColumns = false,
                .input = MatrixInputCol.data(),
                .listed = useList ? MatrixNonZeroInputs.data() : nullptr,
                .listedCount = listed,
                .work = RowCount() * (useList ? listedCost : ColumnCount()),
                .output = MatrixOutputRow.data(),
                .terms = DrawRandomTerms(CalculationTime, RowCount(), UseRandomTerm),
                .useSigmoid = UseSigmoid,
                .keptSums = MatrixRowSumsKept && !sumsBeside ? MatrixRowSums.data() : nullptr,
                .input2 = sumsBeside ? MatrixOutputCol.data() : nullptr,
                .sums2 = sumsBeside ? MatrixRowSums.data() : nullptr};
    RunPass(job);
}

void AssociativeMemoryClass::MatrixCalculationBidirection(int16_t CalculationTime, bool UseSigmoid,
                                                          bool UseForceStabilityFilter, bool UseRandomTerm) {
    if (MatrixLoaded && MatrixSparse) {
        return RunSparseBidirection(CalculationTime, UseSigmoid, UseForceStabilityFilter, UseRandomTerm);
    }
    MatrixCalculationRowToCol(CalculationTime, UseSigmoid, UseForceStabilityFilter, UseRandomTerm);
    MatrixCalculationColToRow(CalculationTime, UseSigmoid, UseForceStabilityFilter, UseRandomTerm);
}

void AssociativeMemoryClass::MatrixCalculationHopfield(Dialogs& dialogs, int16_t CalculationTime, bool UseSigmoid,
                                                       bool UseForceStabilityFilter, bool UseRandomTerm) {
    if (!MatrixLoaded) return;
    if (MatrixSizeRow != MatrixSizeCol) {
        dialogs.ShowError(memory_messages::kNotSquare);
        return;
    }
    // Row label i is fed along column i: the row-to-column sums, written to the rows.
    RunRowToColumn(MatrixOutputRow, CalculationTime, UseForceStabilityFilter, UseRandomTerm, UseSigmoid);
}

}  // namespace bam
