#include <cmath>

#include "core/random.h"
#include "memory/associative_memory.h"
#include "memory/messages.h"

namespace bam {

void AssociativeMemoryClass::MatrixAssociativeMemoryAddNoise() {
    if (!MatrixLoaded) return;
    RandomGenerator& random = SharedRandom();
    for (double& weight : MatrixAssociativeMemory) {
        const double q = static_cast<double>(random.NextFloat());
        weight = 0.01 * (q - 0.5) + weight;
    }
}

void AssociativeMemoryClass::MatrixAssociativeMemoryNormalization(Dialogs& dialogs) {
    if (!MatrixLoaded) return;
    auto fail = [&dialogs] { dialogs.showError(memory_messages::kTooLargeToNormalize); };

    double sum = 0.0;
    for (double weight : MatrixAssociativeMemory) sum = sum + weight;
    if (!std::isfinite(sum)) return fail();

    const int32_t count = (MatrixSizeRow + 1) * (MatrixSizeCol + 1);
    const double offset = -sum / static_cast<double>(count);
    for (double& weight : MatrixAssociativeMemory) {
        weight = weight + offset;
        if (!std::isfinite(weight)) return fail();
    }

    double smallest = 65535.0;
    double largest = 0.0;
    for (double weight : MatrixAssociativeMemory) {
        if (weight < smallest) smallest = weight;
        if (weight > largest) largest = weight;
    }
    const double spread = largest - smallest;
    if (!std::isfinite(spread)) return fail();

    for (double& weight : MatrixAssociativeMemory) {
        weight = spread * weight;
        if (!std::isfinite(weight)) return fail();
    }
}

}  // namespace bam
