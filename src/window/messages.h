#pragma once
// The texts this layer shows.
namespace bam::window_messages {

// The matrix view and the input/output view.
inline constexpr const char* kMatrixTooBig = "連想メモリのサイズが大きすぎるため、表示できません。";
inline constexpr const char* kRowFrameCaption = "行";
inline constexpr const char* kColFrameCaption = "列";
inline constexpr const char* kLabelNameHeading = "ラベルの名前";
inline constexpr const char* kInitialInputHeading = "初期入力値";
inline constexpr const char* kActivityHeading = "現在の活性値";
inline constexpr const char* kInitialInputPrompt = "初期入力値を入力してください";
inline constexpr const char* kInitialInputTitle = "初期入力値";
inline constexpr const char* kResetValueQuestion = "値を初期化しますか？";

}  // namespace bam::window_messages
