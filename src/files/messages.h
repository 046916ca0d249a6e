#pragma once
// The texts this layer shows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/side.h"
#include "core/system_error_text.h"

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
// The general read failure: the prefix and the path, then, when the system gave the reason
// (`errorNumber` not 0), CR LF and that reason in Japanese with the system's own text.
inline std::string ReadFailed(std::string_view shownPath, int errorNumber) {
    std::string text = std::string(kReadFailedPrefix).append(shownPath);
    if (errorNumber != 0) text.append("\r\n").append(SystemErrorText(errorNumber));
    return text;
}
// Before the general message, when the loaded memory would not fit in the free memory (the
// size it needs, as FormatBytes writes it); nothing is allocated, and no other memory changes.
inline std::string NoMemoryToLoad(std::string_view size) {
    return "この連想メモリを読み込むには " + std::string(size) + " のメモリが必要ですが、空きメモリが足りません。";
}
inline constexpr const char* kChooseFolderPrompt = "連想メモリフォルダを選択してください。";
inline constexpr const char* kNoWordFiles = "このフォルダには連想メモリファイルがありません。";
inline constexpr const char* kSquareQuestion = "連想マトリクスを正方行列にしますか？";
inline constexpr const char* kDiagonalQuestion = "対角成分は +1 にしますか？";
inline constexpr const char* kFolderLoaded = "連想メモリディレクトリを読み込みました。";

// --- saving a memory or the activities --------------------------------------------------
// The corner field of a saved memory file (read and ignored by the loader).
inline constexpr const char* kSavedCorner = "連想メモリ";
// The save-file dialog's filter for the activities and its proposed file name.
inline constexpr const char* kActivitiesFilter = "CSV ファイル(*.csv)|*.csv";
inline constexpr const char* kActivitiesDefaultName = "活性値.csv";
// The header line of an activities file: memory, side, label, initial input, activity.
inline constexpr const char* kActivitiesHeader = "連想メモリ,行/列,ラベル,初期入力値,活性値";
inline constexpr const char* kRowSide = "行";
inline constexpr const char* kColumnSide = "列";

// Followed by the file's path, CR LF and the reason: the system's (core/system_error_text.h,
// such as "ディスクの空き領域が足りません（No space left on device）") or one of those below.
inline constexpr const char* kSaveFailedPrefix = "ファイルの保存に失敗しました。\r\n";
inline std::string SaveFailed(std::string_view path, std::string_view reason) {
    return std::string(kSaveFailedPrefix) + std::string(path) + "\r\n" + std::string(reason);
}
// Targets a save refuses before anything is written (a folder gives the system's reason).
inline constexpr const char* kTargetIsFifo = "名前付きパイプ（FIFO）はファイルとして保存できません。";
inline constexpr const char* kTargetIsDevice = "デバイスはファイルとして保存できません。";
inline constexpr const char* kTargetIsSocket = "ソケットはファイルとして保存できません。";
inline constexpr const char* kTargetIsOther = "通常のファイルではないため保存できません。";
inline constexpr const char* kTargetReadOnly = "このファイルは読み取り専用（書き込み禁止）です。";
// A file with several names (hard links) is rewritten in place from a complete copy; when
// that rewriting fails, the copy is kept and named after the system's reason.
inline std::string InPlaceRewriteFailed(std::string_view reason, std::string_view copyPath) {
    return std::string(reason) +
           "\r\nファイルの書き換えが途中で失敗しました。新しい内容は次のファイルに残してあります: " +
           std::string(copyPath);
}
// The progress of a long save.
inline constexpr const char* kSaveProgress = "ファイルに保存しています...";

// Refusals, shown before anything is written. Each names the label (or text) at fault.
inline constexpr const char* kCannotSave = "\r\nこのため保存できません。";
inline std::string BlankLabel(Side side) {
    return std::string(side == Side::Row ? "行" : "列") + "ラベルに空白のラベルが存在しています。" + kCannotSave;
}
inline std::string DuplicateLabel(Side side, std::string_view label) {
    return std::string(side == Side::Row ? "行" : "列") + "ラベル「" + std::string(label) + "」が重複しています。" +
           kCannotSave;
}
inline std::string UnwritableRowLabel(std::string_view label) {
    return "行ラベル「" + std::string(label) +
           "」は連想メモリファイルに書くと同じラベルとして読み込めません（改行を含むラベル、"
           "二重引用符で始まるラベル、二重引用符とカンマまたは先頭の空白を併せ持つラベルは"
           "行ラベルとして書けません）。" +
           kCannotSave;
}
inline std::string UnwritableColumnLabel(std::string_view label) {
    return "列ラベル「" + std::string(label) +
           "」は連想メモリファイルに書くと同じラベルとして読み込めません（列ラベルにはカンマと"
           "改行を使えません）。" +
           kCannotSave;
}
inline std::string NotInCp932(std::string_view text) {
    return "「" + std::string(text) + "」には Shift_JIS で表せない文字があります。" +
           "\r\nShift_JIS では保存できません。UTF-8 で保存してください。";
}
inline std::string NotUtf8(std::string_view shownText) {
    return "「" + std::string(shownText) + "」は正しい UTF-8 の文字列ではありません。" + kCannotSave;
}
inline std::string NotFiniteWeight(std::string_view rowLabel, std::string_view colLabel) {
    return "行ラベル「" + std::string(rowLabel) + "」、列ラベル「" + std::string(colLabel) +
           "」の重みが有限の数ではありません。" + kCannotSave;
}

// --- pair files ---------------------------------------------------------------------------
inline constexpr const char* kPairFilter = "対のファイル(*.csv)|*.csv";
inline constexpr const char* kPairNoSeparator =
    "対のファイルの 1 行目に、行ラベルと列ラベルを分ける空の欄がありません。";
inline constexpr const char* kPairNoRowLabels = "対のファイルの 1 行目に行ラベルがありません。";
inline constexpr const char* kPairNoColumnLabels = "対のファイルの 1 行目に列ラベルがありません。";
inline constexpr const char* kPairWeightTooLarge = "対から求めた重みが実数の範囲を超えました。";
// A bad pair line, by its number in the file (counted from 1, empty lines included).
inline std::string PairLineWrongCount(uint64_t line) {
    return "対のファイルの " + std::to_string(line) + " 行目の要素の個数が不正です。";
}
inline std::string PairLineNoSeparator(uint64_t line) {
    return "対のファイルの " + std::to_string(line) + " 行目に、行ラベルの値と列ラベルの値を分ける空の欄がありません。";
}
inline std::string PairLineBadValue(uint64_t line) {
    return "対のファイルの " + std::to_string(line) + " 行目に、数として読めない値があります。";
}
inline std::string PairCapacityWarning(size_t pairs, size_t smallerSide) {
    return "対の数 (" + std::to_string(pairs) + ") が、連想メモリの小さい側のラベル数 (" + std::to_string(smallerSide) +
           ") を超えています。\r\n記憶した対を想起できないことがあります。";
}

// --- labels beyond what a side can hold ---------------------------------------------------
inline constexpr const char* kRowLabels = "行ラベル";
inline constexpr const char* kColumnLabels = "列ラベル";
inline constexpr const char* kLabels = "ラベル";  // the one side of a square memory
// `what` is one of the three above; `place` the file's or the folder's path as shown.
// "「/data/p.csv」の行ラベルが 40000 個あります。連想メモリの一方の側に置けるラベルは 32767 個までです。"
inline std::string TooManyLabels(std::string_view what, size_t count, std::string_view place) {
    return "「" + std::string(place) + "」の" + std::string(what) + "が " + std::to_string(count) +
           " 個あります。連想メモリの一方の側に置けるラベルは 32767 個までです。";
}
}  // namespace bam::files_messages
