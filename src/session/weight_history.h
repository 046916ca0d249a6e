#pragma once
// The undo history of the weights: before a change of weights (learning, noise,
// normalisation) the session copies the weights of every memory the change may touch, and
// 元に戻す puts back those of the last change. The copies are kept within a memory budget:
// the oldest changes are forgotten first, and a change whose copies alone exceed the budget
// cannot be undone (the session asks before it runs). Plain C++.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "memory/associative_memory.h"

namespace bam {

// The memory the undo history may take: 1 GiB.
inline constexpr size_t kUndoBudgetBytes = size_t{1} << 30;

// The weights of the memories one change touched, as they were before it.
struct WeightChange {
    std::vector<std::pair<int16_t, WeightCopy>> memories;  // slot and its weights, slot ascending
    size_t Bytes() const;
};

class WeightHistory {
public:
    explicit WeightHistory(size_t budgetBytes = kUndoBudgetBytes) : budget_(budgetBytes) {}

    size_t Budget() const { return budget_; }
    // A new budget; the oldest changes are forgotten until the rest fit in it.
    void SetBudget(size_t budgetBytes);
    // Whether a change whose copies take `bytes` can be kept.
    bool Fits(size_t bytes) const { return bytes <= budget_; }
    // Keeps `change` as the last one, forgetting the oldest until all fit in the budget (a
    // change that does not fit alone is not kept). A change with no memory is not kept.
    void Push(WeightChange&& change);
    // The last change kept, taken out of the history; nothing when there is none.
    std::optional<WeightChange> TakeLast();
    bool Empty() const { return changes_.empty(); }
    size_t Count() const { return changes_.size(); }
    size_t Bytes() const { return bytes_; }
    void Clear();

private:
    size_t budget_;
    size_t bytes_ = 0;
    std::vector<WeightChange> changes_;  // oldest first
};

}  // namespace bam
