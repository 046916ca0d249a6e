/*
 * Squashing, clamping and noise functions for activities, plus the step that puts given inputs
 * back over computed activities.
 */
#include <cmath>

#include "core/random.h"
#include "memory/associative_memory.h"

namespace bam {

double AssociativeMemoryClass::Sigmoid(double x) {
    // Two rounded steps; for x below about -709.78 e^-x is infinite and the result is -1.
    const double s = 1.0 / (1.0 + std::exp(-x));
    return 2.0 * s - 1.0;
}

// Undoes Sigmoid: y = 0.5 gives p = 0.75 and ln 3, about 1.0986. The ends -1 and 1 give minus and
// plus infinity, and a y beyond them gives NaN.
double AssociativeMemoryClass::SigmoidInverse(double y) {
    const double p = (y + 1.0) * 0.5;
    return std::log(p / (1.0 - p));
}

// A NaN fails both comparisons and comes back unchanged.
double AssociativeMemoryClass::CutOff(double x) {
    if (x > 1.0) return 1.0;
    if (x < -1.0) return -1.0;
    return x;
}

double AssociativeMemoryClass::RandomTerm(int16_t t) const {
    const double r = static_cast<double>(SharedRandom().NextFloat());
    const int16_t negated = static_cast<int16_t>(-t);  // 16-bit negation
    return ((0.01 * InitialInputValue) * (r - 0.5)) * std::pow(2.0, static_cast<double>(negated));
}

// An initial input of 0 counts as none given, so that label keeps its activity.
void AssociativeMemoryClass::MatrixActivityHold() {
    if (!MatrixLoaded) return;
    for (size_t i = 0; i < MatrixInitialInputRow.size(); ++i) {
        if (MatrixInitialInputRow[i] != 0.0) MatrixOutputRow[i] = MatrixInitialInputRow[i];
    }
    for (size_t j = 0; j < MatrixInitialInputCol.size(); ++j) {
        if (MatrixInitialInputCol[j] != 0.0) MatrixOutputCol[j] = MatrixInitialInputCol[j];
    }
}

}  // namespace bam
