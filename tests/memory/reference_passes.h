/*
 * Keeps the weights and state of one memory in plain vectors and computes each pass in two steps:
 * BuildInput copies the source outputs, filtered or not, into an input vector, then every target
 * output is summed from it and sent through Activate. Sigmoid and CutOff are borrowed from
 * AssociativeMemoryClass, so a change to them moves both sides of a comparison. Random terms
 * advance the generator behind SharedRandom, so two runs to be compared must start from the same
 * generator state.
 */
#pragma once
// The inference passes as plain loops, one output after the other, each sum taken in
// ascending index with the running sum held in the output element. The fast passes of
// AssociativeMemoryClass must give exactly these results; the tests compare them bit for bit
// and the benchmark measures this as its baseline.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/random.h"
#include "memory/associative_memory.h"

namespace bam::testing {

struct ReferenceMemory {
    size_t rows = 0;
    size_t cols = 0;
    // Must hold rows * cols values; Weight indexes it without a check.
    std::vector<double> weights;  // row-major
    // Scales the random term and nothing else here.
    double initialInputValue = 1.0;
    // Read only when a pass runs with the filter.
    std::vector<double> initialInputRow, initialInputCol;
    std::vector<double> inputRow, inputCol;
    std::vector<double> outputRow, outputCol;

    ReferenceMemory(size_t rowCount, size_t colCount, std::vector<double> w)
        : rows(rowCount),
          cols(colCount),
          weights(std::move(w)),
          initialInputRow(rowCount, 0.0),
          initialInputCol(colCount, 0.0),
          inputRow(rowCount, 0.0),
          inputCol(colCount, 0.0),
          outputRow(rowCount, 0.0),
          outputCol(colCount, 0.0) {}

    double Weight(size_t r, size_t c) const { return weights[r * cols + c]; }

    static double Sigmoid(double x) { return AssociativeMemoryClass::Sigmoid(x); }
    static double CutOff(double x) { return AssociativeMemoryClass::CutOff(x); }

    // Each call takes one number from the shared generator, although the method is const. For t =
    // 2 and an initial input value of 1 the result is 0.01 * (r - 0.5) * 0.25.
    double RandomTerm(int16_t t) const {
        const double r = static_cast<double>(SharedRandom().NextFloat());
        const int16_t negated = static_cast<int16_t>(-t);
        return ((0.01 * initialInputValue) * (r - 0.5)) * std::pow(2.0, static_cast<double>(negated));
    }

    double Activate(double s, int16_t t, bool useSigmoid, bool useRandomTerm) const {
        // The random term joins the sum before the activation, and no number is drawn when it is
        // off.
        if (useRandomTerm) s = s + RandomTerm(t);
        return useSigmoid ? Sigmoid(s) : CutOff(s);
    }

    // The input vector must already be as long as activity; it is overwritten, not resized.
    static void BuildInput(const std::vector<double>& activity, const std::vector<double>& initial, bool filter,
                           std::vector<double>& input) {
        for (size_t i = 0; i < activity.size(); ++i) {
            input[i] = filter ? CutOff(initial[i] + Sigmoid(activity[i])) : activity[i];
        }
    }

    void RowToCol(int16_t t, bool useSigmoid, bool filter, bool useRandomTerm) {
        BuildInput(outputRow, initialInputRow, filter, inputRow);
        for (size_t c = 0; c < cols; ++c) {
            outputCol[c] = 0.0;
            for (size_t r = 0; r < rows; ++r) outputCol[c] = outputCol[c] + Weight(r, c) * inputRow[r];
            // Activating inside the loop fixes the order of the draws: one per column, ascending.
            outputCol[c] = Activate(outputCol[c], t, useSigmoid, useRandomTerm);
        }
    }

    void ColToRow(int16_t t, bool useSigmoid, bool filter, bool useRandomTerm) {
        BuildInput(outputCol, initialInputCol, filter, inputCol);
        for (size_t r = 0; r < rows; ++r) {
            outputRow[r] = 0.0;
            for (size_t c = 0; c < cols; ++c) outputRow[r] = outputRow[r] + Weight(r, c) * inputCol[c];
            outputRow[r] = Activate(outputRow[r], t, useSigmoid, useRandomTerm);
        }
    }

    void Bidirection(int16_t t, bool useSigmoid, bool filter, bool useRandomTerm) {
        RowToCol(t, useSigmoid, filter, useRandomTerm);
        // Starts from the column outputs the line above has just produced, so the order of the two
        // calls matters.
        ColToRow(t, useSigmoid, filter, useRandomTerm);
    }

    // Square memories only.
    void Hopfield(int16_t t, bool useSigmoid, bool filter, bool useRandomTerm) {
        // The rows are source and target at once, so the sums below read this copy and not outputs
        // already replaced.
        BuildInput(outputRow, initialInputRow, filter, inputRow);
        for (size_t i = 0; i < rows; ++i) {
            outputRow[i] = 0.0;
            // The weight is read as (j, i): unit i sums down its column, as RowToCol does.
            for (size_t j = 0; j < rows; ++j) outputRow[i] = outputRow[i] + Weight(j, i) * inputRow[j];
            outputRow[i] = Activate(outputRow[i], t, useSigmoid, useRandomTerm);
        }
    }
};

}  // namespace bam::testing
