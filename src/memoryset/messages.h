#pragma once
// The texts this layer shows.
namespace bam::memoryset_messages {
inline constexpr const char* kNoFreeSlot = "連想マトリクスを格納するためのリソースが空いていません。";
inline constexpr const char* kBadLabelRemoval = "不正なラベル名を削除しようとしました。";
inline constexpr const char* kBadLabelData = "ラベルデータが異常です。";
inline constexpr const char* kCleared = "クリアしました。";
inline constexpr const char* kReset = "リセットしました。";
// The status text of an inference command: "計算時間: 15 ms  推論回数: 3 回".
inline constexpr const char* kTimePrefix = "計算時間: ";
inline constexpr const char* kTimeUnit = " ms";
inline constexpr const char* kRunCountPrefix = "  推論回数: ";
inline constexpr const char* kRunCountUnit = " 回";
}  // namespace bam::memoryset_messages
