#pragma once
// The texts this layer shows.
namespace bam::files_messages {
// Open-file dialog filter: one entry, "description|pattern".
inline constexpr const char* kCsvFilter = "連想メモリファイル(*.csv)|*.csv";
inline constexpr const char* kBlankColumnLabel = "列ラベルに空白のラベルが存在しています。";
inline constexpr const char* kDuplicateColumnLabel = "列ラベルに重複している要素があります。";
inline constexpr const char* kBlankRowLabel = "行ラベルに空白のラベルが存在しています。";
inline constexpr const char* kDuplicateRowLabel = "行ラベルに重複している要素があります。";
inline constexpr const char* kWrongElementCount = "ある行の要素の個数が不正です。";
inline constexpr const char* kTooLarge =
    "連想メモリのサイズが大きすぎるかもしれません。\r\nこのまま読み込みを続けますか？";
// Followed by the file's full path.
inline constexpr const char* kReadFailedPrefix = "ファイルの読み込みに失敗しました。\r\n";
inline constexpr const char* kChooseFolderPrompt = "連想メモリフォルダを選択してください。";
inline constexpr const char* kNoWordFiles = "このフォルダには連想メモリファイルがありません。";
inline constexpr const char* kSquareQuestion = "連想マトリクスを正方行列にしますか？";
inline constexpr const char* kDiagonalQuestion = "対角成分は +1 にしますか？";
inline constexpr const char* kFolderLoaded = "連想メモリディレクトリを読み込みました。";
}  // namespace bam::files_messages
