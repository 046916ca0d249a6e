#pragma once
// AssociativeMemoryClass: one association memory. A matrix of real weights whose rows carry
// row labels and whose columns carry column labels, with the initial input, the working input
// and the current activity of every label.
//
// Sizes follow the memory's own convention: MatrixSizeRow and MatrixSizeCol hold the highest
// index (count - 1). Indices cross the interface as 16-bit signed integers, so a side holds at
// most 32767 labels. Accessors taking an index may only be called on a loaded memory with an
// index inside the bounds; operations marked "loaded only" do nothing on an empty object.
#include <cstdint>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/dialogs.h"
#include "memory/sparse_weights.h"

namespace bam {

class RandomGenerator;
namespace memory_detail {
struct SparsePass;
}

// The most labels one side of a memory can hold.
inline constexpr int kMaxLabelsPerSide = 32767;

// A fully built memory, handed to TakeMatrix by the loaders and the tests.
struct MatrixContents {
    std::vector<std::string> rowLabels;
    std::vector<std::string> colLabels;
    std::vector<double> weights;  // row-major: weight [r, c] at r * colLabels.size() + c
    std::string name;             // shown in the memory list
    std::string path;             // where the memory was loaded from
};

// How learning a pair went for one memory.
enum class LearnOutcome {
    Learnt,     // the pair was added (changedWeights may still be 0)
    NoInput,    // the row side or the column side has no input that is not 0: nothing changed
    Refused,    // the dense form it needs was refused (the port has said why) or declined
    Cancelled,  // the user cancelled the progress (see MatrixLearnCurrentPair)
};
struct PairLearning {
    LearnOutcome outcome = LearnOutcome::NoInput;
    size_t changedWeights = 0;  // how many weights changed value
};

// A copy of a memory's weights in the form they had, to put them back exactly (undo).
struct WeightCopy {
    bool sparse = false;
    std::vector<double> dense;  // row-major, when not sparse
    SparseWeights compressed;   // when sparse
    size_t Bytes() const { return sparse ? compressed.Bytes() : dense.size() * sizeof(double); }
};

class AssociativeMemoryClass {
public:
    // --- life cycle -------------------------------------------------------------------
    void Init();  // InitialInputValue := 1.0, not loaded; nothing else changes
    bool IsMatrixLoaded() const { return MatrixLoaded; }
    void ResetAll() { Init(); }  // frees the slot; arrays stay until the next load

    // Takes a fully built memory: labels, weights, name and path. The six vectors are
    // allocated once at their final size, all 0, and the memory becomes loaded.
    // Returns false, changing nothing, when the contents are inconsistent (a side empty or
    // over kMaxLabelsPerSide, or a weight count that is not rows x columns).
    //
    // A matrix of which at most 10 % of the weights are not zero is kept in the compressed
    // form of sparse_weights.h (see IsSparse); every reader and every pass sees the same
    // weights and gives the same results, bit for bit, in either form.
    bool TakeMatrix(MatrixContents&& contents);
    // The same with the weights already compressed (`contents.weights` is ignored): a memory
    // built without ever holding its dense form. A matrix with more than 10 % of its weights
    // stored is turned dense, unless the dense form cannot be allocated.
    bool TakeSparseMatrix(MatrixContents&& contents, SparseWeights&& weights);
    // TakeMatrix for weights that the loader has already seen, as it read them, to be all
    // finite and to hold more than the compressed share stored (so the memory is dense): the
    // same memory, without reading the weights once more to count and check them. The CSV
    // reader's weights are such: its strict number conversion yields only finite values, and
    // it turns to the dense form only past the compressed share.
    bool TakeDenseMatrix(MatrixContents&& contents);

    // Names of the word files of a folder memory (set by the folder loader).
    void SetMatrixFileList(std::vector<std::string> names) { MatrixFileList = std::move(names); }
    const std::vector<std::string>& GetMatrixFileList() const { return MatrixFileList; }

    // --- input/output vectors (loaded only) -----------------------------------------------
    void ClearIOMatrix();  // every initial input, working input and activity := 0
    void ResetIOMatrix();  // every activity := its initial input

    // --- accessors --------------------------------------------------------------------------
    // Giving an initial input also makes it the label's current activity.
    void SetMatrixInitialInputRow(int16_t Pointer, double Value) {
        MatrixInitialInputRow[Pointer] = Value;
        MatrixOutputRow[Pointer] = Value;
    }
    void SetMatrixInitialInputCol(int16_t Pointer, double Value) {
        MatrixInitialInputCol[Pointer] = Value;
        MatrixOutputCol[Pointer] = Value;
    }
    double GetMatrixInitialInputRow(int16_t Pointer) const { return MatrixInitialInputRow[Pointer]; }
    double GetMatrixInitialInputCol(int16_t Pointer) const { return MatrixInitialInputCol[Pointer]; }
    void SetMatrixOutputRow(int16_t Pointer, double Value) { MatrixOutputRow[Pointer] = Value; }
    void SetMatrixOutputCol(int16_t Pointer, double Value) { MatrixOutputCol[Pointer] = Value; }
    double GetMatrixOutputRow(int16_t Pointer) const { return MatrixOutputRow[Pointer]; }
    double GetMatrixOutputCol(int16_t Pointer) const { return MatrixOutputCol[Pointer]; }
    double GetInitialInputValue() const { return InitialInputValue; }
    void SetInitialInputValue(double Value) { InitialInputValue = Value; }
    int16_t GetMatrixSizeRow() const { return static_cast<int16_t>(MatrixSizeRow); }
    int16_t GetMatrixSizeCol() const { return static_cast<int16_t>(MatrixSizeCol); }
    double GetMatrixAssociativeMemory(int16_t Row, int16_t Col) const {
        if (MatrixSparse) return MatrixSparseWeights.At(static_cast<size_t>(Row), static_cast<size_t>(Col));
        return MatrixAssociativeMemory[static_cast<size_t>(Row) * ColumnCount() + Col];
    }
    const std::string& GetMatrixLabelRow(int16_t Pointer) const { return MatrixLabelRow[Pointer]; }
    const std::string& GetMatrixLabelCol(int16_t Pointer) const { return MatrixLabelCol[Pointer]; }
    const std::string& GetMatrixName() const { return MatrixName; }
    const std::string& GetMatrixPath() const { return MatrixPath; }
    // After the memory was saved to a file: the list then shows that file's name and path.
    void SetMatrixNameAndPath(std::string name, std::string path) {
        MatrixName = std::move(name);
        MatrixPath = std::move(path);
    }

    // --- activation (see activation.cpp) -----------------------------------------------------
    static double Sigmoid(double x);         // 2 / (1 + e^-x) - 1 in two rounded steps
    static double SigmoidInverse(double y);  // ln(p / (1 - p)), p = (y + 1) * 0.5
    static double CutOff(double x);          // clamp to [-1, +1]
    // ((0.01 * InitialInputValue) * (r - 0.5)) * 2^-t, r drawn from the shared generator.
    double RandomTerm(int16_t t) const;
    void MatrixActivityHold();  // loaded only: non-zero initial inputs become the activities

    // --- passes (loaded only; see passes.cpp) --------------------------------------------------
    // A large memory spreads a pass over several threads (see pass_threads.h); the results are
    // bit for bit those of the plain loops, whatever the thread count. A pass reads only the
    // weights of the inputs that are not zero (a query that sets a few labels reads a few
    // rows), which leaves every sum as it is.
    void MatrixCalculationRowToCol(int16_t CalculationTime, bool UseSigmoid, bool UseForceStabilityFilter,
                                   bool UseRandomTerm);
    void MatrixCalculationColToRow(int16_t CalculationTime, bool UseSigmoid, bool UseForceStabilityFilter,
                                   bool UseRandomTerm);
    void MatrixCalculationBidirection(int16_t CalculationTime, bool UseSigmoid, bool UseForceStabilityFilter,
                                      bool UseRandomTerm);
    // Needs a square matrix; otherwise shows its message and changes nothing.
    void MatrixCalculationHopfield(Dialogs& dialogs, int16_t CalculationTime, bool UseSigmoid,
                                   bool UseForceStabilityFilter, bool UseRandomTerm);

    // --- conditioning (loaded only; see conditioning.cpp) -----------------------------------
    // Both change every weight: a compressed memory is first turned dense (asking through
    // `dialogs` before more than 1 GiB is allocated); when the dense form does not fit in the
    // memory the system has free, or the user says No, nothing changes (a refusal shows why).
    void MatrixAssociativeMemoryAddNoise(Dialogs& dialogs);
    void MatrixAssociativeMemoryNormalization(Dialogs& dialogs);

    // The energy of the current state, E = -sum_i a_i (sum_j M_ij b_j) with a the row and b
    // the column activities, both sums in ascending index (the same value on every machine).
    // Low energy: the state fits what the memory holds. 0 on a memory that is not loaded.
    double MatrixEnergy() const;
    // The Hopfield energy of the row activities a, E = -1/2 sum_i a_i (sum_j M_ij a_j), both
    // sums in ascending index: the energy a Hopfield step lowers. 0 on a memory that is not
    // loaded or not square.
    double MatrixHopfieldEnergy() const;

    // --- learning (loaded only; see learning.cpp) -------------------------------------------
    // Stores the current inputs as a pair: every weight [i, j] += x[i] * y[j], x the row
    // initial inputs and y the column initial inputs. With `zeroAsMinusOne` an input of
    // exactly 0 counts as -1. A memory whose row or column initial inputs are all 0 is left
    // as it is (NoInput), whatever `zeroAsMinusOne` says.
    //
    // A compressed memory that the pair could fill beyond the compressed share is turned dense
    // first, asking and refusing exactly as noise and normalisation do (Refused: nothing
    // changed). A large memory reports its progress through `dialogs`. A cancel leaves a
    // memory being rebuilt (compressed, or turned dense) exactly as it was; a dense memory
    // learns in place and keeps the rows already learnt, so a caller that lets it stop half
    // way (`mayCancel`) must hold a copy of the weights to put back. Without `mayCancel` a
    // cancel is not taken. An empty object gives NoInput.
    PairLearning MatrixLearnCurrentPair(Dialogs& dialogs, bool zeroAsMinusOne, bool mayCancel = true);

    // --- copies of the weights (loaded only; see weight_copy.cpp) ----------------------------
    // A copy of the weights in their current form (may throw std::bad_alloc).
    WeightCopy CopyWeights() const;
    // Puts back weights copied from this memory (the same sizes) in the form they had.
    void RestoreWeights(WeightCopy&& copy);

    // Row r of the weights, ColumnCount() values, in either form: points into the matrix when
    // it is dense, or fills `buffer` (room for ColumnCount() values) and returns it. Safe to
    // call from several threads with their own buffers.
    const double* ReadWeightRow(int r, double* buffer) const {
        if (!MatrixSparse) return MatrixAssociativeMemory.data() + static_cast<size_t>(r) * ColumnCount();
        MatrixSparseWeights.ReadRow(static_cast<size_t>(r), buffer);
        return buffer;
    }

    // --- storage -----------------------------------------------------------------------------
    // Whether the weights are held in the compressed form.
    bool IsSparse() const { return MatrixSparse; }
    // The bytes the weights take in their current form (0 on an empty object).
    size_t MatrixStorageBytes() const;
    // The bytes the dense form takes: 8 per weight.
    size_t MatrixDenseBytes() const { return RowCount() * ColumnCount() * sizeof(double); }
    // How many weights are stored in the compressed form, or not zero in the dense one.
    size_t MatrixNonZeroCount() const;
    size_t RowCount() const { return static_cast<size_t>(MatrixSizeRow + 1); }
    size_t ColumnCount() const { return static_cast<size_t>(MatrixSizeCol + 1); }

private:
    double InitialInputValue = 1.0;
    bool MatrixLoaded = false;
    std::vector<double> MatrixInitialInputRow;
    std::vector<double> MatrixInitialInputCol;
    std::vector<double> MatrixInputRow;
    std::vector<double> MatrixInputCol;
    std::vector<double> MatrixOutputRow;
    std::vector<double> MatrixOutputCol;
    std::vector<std::string> MatrixLabelRow;
    std::vector<std::string> MatrixLabelCol;
    int32_t MatrixSizeRow = -1;
    int32_t MatrixSizeCol = -1;
    std::vector<double> MatrixAssociativeMemory;  // row-major, RowCount() x ColumnCount(); empty when sparse
    // The compressed form, used instead of MatrixAssociativeMemory when MatrixSparse.
    bool MatrixSparse = false;
    SparseWeights MatrixSparseWeights;
    // One row of the matrix, for the sparse passes that read rows whole; empty when dense.
    std::vector<double> MatrixRowBuffer;
    std::string MatrixName;
    std::string MatrixPath;
    std::vector<std::string> MatrixFileList;
    // One random term per output of a pass, drawn before the sums; as long as the longer side.
    std::vector<double> MatrixRandomTerms;
    // The positions of a pass's working inputs that are not zero; as long as the longer side.
    // Any other weighted sum over the activities can list its inputs here in the same way.
    std::vector<uint32_t> MatrixNonZeroInputs;
    // The row sums sum_j M_ij b_j over the column activities b that the last column-to-row
    // pass of a dense memory read, with a copy of those b: while b still equals the column
    // activities and the weights have not changed, the energy of the state is
    // -sum_i a_i * (these sums), with no second read of the matrix. Kept by every such pass
    // without the stability filter (its own sums, before the random terms, as its working
    // inputs are b itself), and by one with the filter when MatrixEnergyAsked (then summed
    // beside its own). Every change of the weights clears MatrixRowSumsKept.
    std::vector<double> MatrixRowSums;
    std::vector<double> MatrixRowSumsInput;
    bool MatrixRowSumsKept = false;
    // Set by MatrixEnergy (through an atomic reference, so that reading the energy stays safe
    // from several threads) and cleared by the next column-to-row pass: the energy is being
    // followed, so that pass keeps the row sums for it even with the filter on.
    mutable bool MatrixEnergyAsked = false;
    // Whether every weight is finite, checked when the matrix is taken. Noise and
    // normalisation keep finite weights finite (normalisation writes nothing it has not found
    // finite), so the answer holds until the next load.
    bool MatrixWeightsFinite = false;

    // Builds the working inputs of one side: the force stability filter or a plain copy.
    static void BuildWorkingInput(const std::vector<double>& activity, const std::vector<double>& initialInput,
                                  bool filter, std::vector<double>& workingInput);
    // With the random term on, draws RandomTerm(t) for outputs 0 .. count-1, in that order,
    // into MatrixRandomTerms and returns it; otherwise returns null and draws nothing.
    const double* DrawRandomTerms(int16_t t, size_t count, bool UseRandomTerm);
    // Lists the working inputs that are not zero in MatrixNonZeroInputs and returns how many
    // there are; returns the full count when all are needed: none is zero, or some weight is
    // not finite (then a zero input's product is NaN and cannot be left out).
    size_t ListNonZeroInputs(const std::vector<double>& workingInput);
    // Turns a compressed memory dense for an operation that changes every weight; true when
    // the memory is dense afterwards. See MatrixAssociativeMemoryAddNoise.
    bool TurnDense(Dialogs& dialogs);
    // The checks before the dense form is built: refused (with the message) when it does not
    // fit in the free memory, asked (No by default) when it takes more than 1 GiB. True to go on.
    bool MayTurnDense(Dialogs& dialogs);
    // Installs new weights in the form the share of stored weights calls for; `finite` tells
    // whether every weight is finite when the caller has already checked.
    void InstallDense(std::vector<double>&& weights);
    void InstallDense(std::vector<double>&& weights, bool finite);
    void InstallSparse(SparseWeights&& weights);
    // Runs one pass on the compressed form, working inputs and random terms included; see
    // sparse_passes.h. `output` may be `activity` itself (the Hopfield pass).
    void RunSparse(bool sumColumns, const std::vector<double>& activity, const std::vector<double>& initialInput,
                   bool filter, std::vector<double>& input, std::vector<double>& output, int16_t t, bool useRandomTerm,
                   bool useSigmoid);
    // The row-to-column pass on either form, its sums written to `output`: the column
    // activities, or the row activities for the Hopfield pass of a square memory.
    void RunRowToColumn(std::vector<double>& output, int16_t t, bool filter, bool useRandomTerm, bool useSigmoid);
    // Both passes of a step on the compressed form, the column side's working inputs built in
    // the chunks of the row-to-column pass: the same values as the two passes one by one.
    void RunSparseBidirection(int16_t t, bool useSigmoid, bool filter, bool useRandomTerm);
    // The parts of a sparse pass that come from the memory and the options.
    memory_detail::SparsePass SparsePassOf(RandomGenerator& random, int16_t t, bool useRandomTerm, bool useSigmoid);
};

}  // namespace bam
