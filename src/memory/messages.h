#pragma once
// The texts this layer shows.
#include <string>

namespace bam::memory_messages {
inline constexpr const char* kNotSquare =
    "連想マトリクスが正方行列ではないので、ホップフィールドネットワークとして計算できません。";
// The same for a memory skipped by a Hopfield step over several memories: which one.
inline std::string NotSquare(const std::string& name) { return name + "の" + kNotSquare; }
inline constexpr const char* kTooLargeToNormalize = "連想メモリが大きすぎるため、正規化できません。";

// The progress of learning a large memory.
inline constexpr const char* kLearnProgress = "学習しています...";

// Before a compressed memory is turned dense for noise, normalisation or learning, above 1 GiB.
inline std::string DenseQuestion(const std::string& name, const std::string& size) {
    return name + "の連想メモリを通常の形に戻すには " + size + " のメモリが必要です。続けますか？";
}
// When the dense form does not fit in the free memory (nothing is changed).
inline std::string DenseRefusal(const std::string& name, const std::string& size) {
    return name + "の連想メモリを通常の形に戻すには " + size +
           " のメモリが必要ですが、空きメモリが足りません。連想メモリは変更されていません。";
}
}  // namespace bam::memory_messages
