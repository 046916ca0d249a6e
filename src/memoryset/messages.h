#pragma once
// The texts this layer shows.
namespace bam::memoryset_messages {
inline constexpr const char* kNoFreeSlot = "連想マトリクスを格納するためのリソースが空いていません。";
inline constexpr const char* kBadLabelRemoval = "不正なラベル名を削除しようとしました。";
inline constexpr const char* kBadLabelData = "ラベルデータが異常です。";
inline constexpr const char* kCleared = "クリアしました。";
inline constexpr const char* kReset = "リセットしました。";
}  // namespace bam::memoryset_messages
