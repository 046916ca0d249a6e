#include "memory/associative_memory.h"
#include "memory/messages.h"

namespace bam {

void AssociativeMemoryClass::BuildWorkingInput(const std::vector<double>& activity,
                                               const std::vector<double>& initialInput,
                                               bool filter, std::vector<double>& workingInput) {
    for (size_t i = 0; i < activity.size(); ++i) {
        workingInput[i] = filter ? CutOff(initialInput[i] + Sigmoid(activity[i])) : activity[i];
    }
}

double AssociativeMemoryClass::Activate(double sum, int16_t t, bool UseSigmoid,
                                        bool UseRandomTerm) const {
    if (UseRandomTerm) sum = sum + RandomTerm(t);
    return UseSigmoid ? Sigmoid(sum) : CutOff(sum);
}

void AssociativeMemoryClass::MatrixCalculationRowToCol(int16_t CalculationTime, bool UseSigmoid,
                                                       bool UseForceStabilityFilter,
                                                       bool UseRandomTerm) {
    if (!MatrixLoaded) return;
    BuildWorkingInput(MatrixOutputRow, MatrixInitialInputRow, UseForceStabilityFilter, MatrixInputRow);
    const size_t rows = RowCount(), cols = ColumnCount();
    for (size_t c = 0; c < cols; ++c) {
        double sum = 0.0;
        for (size_t r = 0; r < rows; ++r) sum = sum + MatrixAssociativeMemory[r * cols + c] * MatrixInputRow[r];
        MatrixOutputCol[c] = Activate(sum, CalculationTime, UseSigmoid, UseRandomTerm);
    }
}

void AssociativeMemoryClass::MatrixCalculationColToRow(int16_t CalculationTime, bool UseSigmoid,
                                                       bool UseForceStabilityFilter,
                                                       bool UseRandomTerm) {
    if (!MatrixLoaded) return;
    BuildWorkingInput(MatrixOutputCol, MatrixInitialInputCol, UseForceStabilityFilter, MatrixInputCol);
    const size_t rows = RowCount(), cols = ColumnCount();
    for (size_t r = 0; r < rows; ++r) {
        double sum = 0.0;
        for (size_t c = 0; c < cols; ++c) sum = sum + MatrixAssociativeMemory[r * cols + c] * MatrixInputCol[c];
        MatrixOutputRow[r] = Activate(sum, CalculationTime, UseSigmoid, UseRandomTerm);
    }
}

void AssociativeMemoryClass::MatrixCalculationBidirection(int16_t CalculationTime, bool UseSigmoid,
                                                          bool UseForceStabilityFilter,
                                                          bool UseRandomTerm) {
    MatrixCalculationRowToCol(CalculationTime, UseSigmoid, UseForceStabilityFilter, UseRandomTerm);
    MatrixCalculationColToRow(CalculationTime, UseSigmoid, UseForceStabilityFilter, UseRandomTerm);
}

void AssociativeMemoryClass::MatrixCalculationHopfield(Dialogs& dialogs, int16_t CalculationTime,
                                                       bool UseSigmoid, bool UseForceStabilityFilter,
                                                       bool UseRandomTerm) {
    if (!MatrixLoaded) return;
    if (MatrixSizeRow != MatrixSizeCol) {
        dialogs.showError(memory_messages::kNotSquare);
        return;
    }
    BuildWorkingInput(MatrixOutputRow, MatrixInitialInputRow, UseForceStabilityFilter, MatrixInputRow);
    const size_t n = RowCount();
    for (size_t i = 0; i < n; ++i) {
        double sum = 0.0;
        for (size_t j = 0; j < n; ++j) sum = sum + MatrixAssociativeMemory[j * n + i] * MatrixInputRow[j];
        MatrixOutputRow[i] = Activate(sum, CalculationTime, UseSigmoid, UseRandomTerm);
    }
}

}  // namespace bam
