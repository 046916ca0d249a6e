// Learning the current inputs as a pair: the row initial inputs and the column initial
// inputs are stored in the weights by the correlation rule (see outer_product.h).
//
// A memory with no input on one of its sides learns nothing: with 0 counted as -1 such a pair
// would add +1 or -1 to every weight of a memory the user never touched.
//
// A compressed memory learns into new weights while its old ones stay in place, so that a
// refusal or a cancel leaves it exactly as it was: when the pair can fill no more than the
// compressed share, row by row into a new compressed form (each row read whole, given its
// products as in the dense form and compressed again: the same weights as the dense form's);
// otherwise into the dense form, which is asked for and refused exactly as noise and
// normalisation do. A dense memory learns in place.
#include <algorithm>
#include <new>
#include <span>

#include "core/progress_scope.h"
#include "memory/associative_memory.h"
#include "memory/memory_use.h"
#include "memory/messages.h"
#include "memory/outer_product.h"
#include "memory/pass_kernels.h"

namespace bam {

namespace {

// From this many weights on, learning reports its progress (every kProgressRows rows).
constexpr size_t kProgressWeights = size_t{1} << 24;
constexpr size_t kProgressRows = 64;

bool AnyNonZero(const std::vector<double>& values) {
    return std::any_of(values.begin(), values.end(), [](double v) { return v != 0.0; });
}

size_t NonZeroCount(const std::vector<double>& values) {
    return static_cast<size_t>(std::count_if(values.begin(), values.end(), [](double v) { return v != 0.0; }));
}

// Progress over the rows of one memory; silent on a small memory.
class RowProgress {
public:
    RowProgress(Dialogs& dialogs, size_t rows, size_t cols, bool mayCancel)
        : rows_(rows),
          shown_(rows * cols >= kProgressWeights),
          mayCancel_(mayCancel),
          scope_(shown_ ? &dialogs : nullptr, memory_messages::kLearnProgress) {}
    // After row r: true when the work is to stop.
    bool Cancelled(size_t r) {
        if (!shown_ || (r + 1) % kProgressRows != 0) return false;
        const bool cancel = scope_.Cancelled(static_cast<double>(r + 1) / static_cast<double>(rows_));
        cancelled_ = cancel && mayCancel_;
        return cancelled_;
    }
    bool WasCancelled() const { return cancelled_; }

private:
    size_t rows_;
    bool shown_;
    bool mayCancel_;
    bool cancelled_ = false;
    ProgressScope scope_;
};

}  // namespace

PairLearning AssociativeMemoryClass::MatrixLearnCurrentPair(Dialogs& dialogs, bool zeroAsMinusOne, bool mayCancel) {
    if (!MatrixLoaded || !AnyNonZero(MatrixInitialInputRow) || !AnyNonZero(MatrixInitialInputCol)) {
        return {LearnOutcome::NoInput, 0};
    }
    const std::vector<double> x = LearningInputs(MatrixInitialInputRow, zeroAsMinusOne);
    const std::vector<double> y = LearningInputs(MatrixInitialInputCol, zeroAsMinusOne);
    const size_t rows = RowCount(), cols = ColumnCount();
    size_t changed = 0;

    if (!MatrixSparse) {
        MatrixRowSumsKept = false;  // the weights change in place
        RowProgress progress(dialogs, rows, cols, mayCancel);
        double* w = MatrixAssociativeMemory.data();
        for (size_t r = 0; r < rows; ++r) {
            changed += AddOuterProduct(w + r * cols, std::span<const double>(&x[r], 1), y);
            if (progress.Cancelled(r)) break;
        }
        MatrixWeightsFinite = MatrixWeightsFinite && memory_detail::AllFinite(w, MatrixAssociativeMemory.size());
        return {progress.WasCancelled() ? LearnOutcome::Cancelled : LearnOutcome::Learnt, changed};
    }

    // At most the weights stored now and one per product that is not 0.
    const size_t nx = NonZeroCount(x), ny = NonZeroCount(y);
    const size_t bound = MatrixSparseWeights.StoredCount() + nx * ny;  // at most 2 * 32767^2
    if (!SparseWeights::ShareIsSparse(bound, rows, cols)) {
        if (!MayTurnDense(dialogs)) return {LearnOutcome::Refused, 0};
        std::vector<double> dense;
        try {
            dense.resize(rows * cols);
        } catch (const std::bad_alloc&) {
            dialogs.ShowError(memory_messages::DenseRefusal(MatrixName, FormatBytes(MatrixDenseBytes())));
            return {LearnOutcome::Refused, 0};
        }
        RowProgress progress(dialogs, rows, cols, mayCancel);
        for (size_t r = 0; r < rows; ++r) {
            double* row = dense.data() + r * cols;
            MatrixSparseWeights.ReadRow(r, row);
            changed += AddOuterProduct(row, std::span<const double>(&x[r], 1), y);
            if (progress.Cancelled(r)) return {LearnOutcome::Cancelled, 0};  // the old weights stay
        }
        InstallDense(std::move(dense));
        return {LearnOutcome::Learnt, changed};
    }

    std::vector<uint64_t> rowStart(rows + 1, 0);
    std::vector<SparseWeights::Index> columns;
    std::vector<double> values;
    columns.reserve(bound);
    values.reserve(bound);
    std::vector<double>& row = MatrixRowBuffer;
    RowProgress progress(dialogs, rows, cols, mayCancel);
    for (size_t r = 0; r < rows; ++r) {
        MatrixSparseWeights.ReadRow(r, row.data());
        changed += AddOuterProduct(row.data(), std::span<const double>(&x[r], 1), y);
        for (size_t c = 0; c < cols; ++c) {
            if (!SparseWeights::Stored(row[c])) continue;
            columns.push_back(static_cast<SparseWeights::Index>(c));
            values.push_back(row[c]);
        }
        rowStart[r + 1] = values.size();
        if (progress.Cancelled(r)) return {LearnOutcome::Cancelled, 0};  // the old weights stay
    }
    InstallSparse(SparseWeights::FromRows(rows, cols, std::move(rowStart), std::move(columns), std::move(values)));
    return {LearnOutcome::Learnt, changed};
}

}  // namespace bam
