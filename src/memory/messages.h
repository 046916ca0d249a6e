#pragma once
// The texts this layer shows.
namespace bam::memory_messages {
inline constexpr const char* kNotSquare =
    "連想マトリクスが正方行列ではないので、ホップフィールドネットワークとして計算できません。";
inline constexpr const char* kTooLargeToNormalize = "連想メモリが大きすぎるため、正規化できません。";
}  // namespace bam::memory_messages
