#include "memory/associative_memory.h"

#include <algorithm>

namespace bam {

void AssociativeMemoryClass::Init() {
    InitialInputValue = 1.0;
    MatrixLoaded = false;
}

bool AssociativeMemoryClass::TakeMatrix(MatrixContents&& contents) {
    const size_t rows = contents.rowLabels.size();
    const size_t cols = contents.colLabels.size();
    if (rows == 0 || cols == 0 || rows > static_cast<size_t>(kMaxLabelsPerSide) ||
        cols > static_cast<size_t>(kMaxLabelsPerSide) || contents.weights.size() != rows * cols) {
        return false;
    }
    MatrixLabelRow = std::move(contents.rowLabels);
    MatrixLabelCol = std::move(contents.colLabels);
    MatrixAssociativeMemory = std::move(contents.weights);
    MatrixName = std::move(contents.name);
    MatrixPath = std::move(contents.path);
    MatrixSizeRow = static_cast<int32_t>(rows) - 1;
    MatrixSizeCol = static_cast<int32_t>(cols) - 1;
    // Replaced, not resized: a fresh array of the final size, all 0.
    MatrixInitialInputRow = std::vector<double>(rows, 0.0);
    MatrixInputRow = std::vector<double>(rows, 0.0);
    MatrixOutputRow = std::vector<double>(rows, 0.0);
    MatrixInitialInputCol = std::vector<double>(cols, 0.0);
    MatrixInputCol = std::vector<double>(cols, 0.0);
    MatrixOutputCol = std::vector<double>(cols, 0.0);
    MatrixRandomTerms = std::vector<double>(std::max(rows, cols), 0.0);
    MatrixNonZeroInputs = std::vector<uint32_t>(std::max(rows, cols), 0);
    MatrixWeightCheck = WeightCheck::Unchecked;
    MatrixLoaded = true;
    return true;
}

void AssociativeMemoryClass::ClearIOMatrix() {
    if (!MatrixLoaded) return;
    std::fill(MatrixInitialInputRow.begin(), MatrixInitialInputRow.end(), 0.0);
    std::fill(MatrixInputRow.begin(), MatrixInputRow.end(), 0.0);
    std::fill(MatrixOutputRow.begin(), MatrixOutputRow.end(), 0.0);
    std::fill(MatrixInitialInputCol.begin(), MatrixInitialInputCol.end(), 0.0);
    std::fill(MatrixInputCol.begin(), MatrixInputCol.end(), 0.0);
    std::fill(MatrixOutputCol.begin(), MatrixOutputCol.end(), 0.0);
}

void AssociativeMemoryClass::ResetIOMatrix() {
    if (!MatrixLoaded) return;
    MatrixOutputRow = MatrixInitialInputRow;
    MatrixOutputCol = MatrixInitialInputCol;
}

}  // namespace bam
