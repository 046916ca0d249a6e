/*
 * Keeps the copies for undo in a list, oldest first, beside a running total of their bytes.
 * Whatever enters or leaves the list must change that total by the same amount, or the budget
 * checks drift.
 */
#include "session/weight_history.h"

namespace bam {

size_t WeightChange::Bytes() const {
    size_t bytes = 0;
    for (const auto& [slot, copy] : memories) bytes += copy.Bytes();
    return bytes;
}

void WeightHistory::Push(WeightChange&& change) {
    const size_t bytes = change.Bytes();
    if (change.memories.empty() || bytes > budget_) return;
    // With a budget of 100 and 40, 30 and 20 kept, adding 50 drops only the 40: 50 + 50 just fits.
    size_t forget = 0;
    while (forget < changes_.size() && bytes_ + bytes > budget_) bytes_ -= changes_[forget++].Bytes();
    changes_.erase(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(forget));
    changes_.push_back(std::move(change));
    bytes_ += bytes;
}

void WeightHistory::SetBudget(size_t budgetBytes) {
    budget_ = budgetBytes;
    size_t forget = 0;
    while (forget < changes_.size() && bytes_ > budget_) bytes_ -= changes_[forget++].Bytes();
    changes_.erase(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(forget));
}

std::optional<WeightChange> WeightHistory::TakeLast() {
    if (changes_.empty()) return std::nullopt;
    WeightChange last = std::move(changes_.back());
    changes_.pop_back();
    // Measured on `last`, since the list's element was moved from.
    bytes_ -= last.Bytes();
    return last;
}

void WeightHistory::Clear() {
    changes_.clear();
    bytes_ = 0;
}

}  // namespace bam
