/*
 * Holds the Japanese wording for loading, learning, undo, recall and saving in one place, so that
 * no other logic lives here. Most entries are fixed strings; sentences with a count or size in
 * them are built by small inline functions. A few sentences are cut into pieces, and the caller
 * puts a name between them.
 */
#pragma once
// The texts the session's commands show.
#include <cstddef>
#include <string>

namespace bam::session_messages {
// The corner brackets around the name are already in the two halves, so the caller inserts the
// bare name.
inline constexpr const char* kSelectedMatrixBefore = "選択中の連想マトリクスは「";
inline constexpr const char* kSelectedMatrixAfter = "」です。";
inline constexpr const char* kFileLoaded = "連想メモリファイルを読み込みました。";
inline constexpr const char* kDirectoryLoaded = "連想メモリディレクトリを読み込みました。";
inline constexpr const char* kDirectoryLoadFailed = "連想メモリディレクトリの読み込みに失敗しました。";
inline constexpr const char* kMatrixErased = "連想マトリクスを消去しました。";
inline constexpr const char* kInitialInputPrompt = "初期入力値を入力してください";
inline constexpr const char* kInitialInputTitle = "初期入力値";
inline constexpr const char* kResetValueQuestion = "値を初期化しますか？";
inline constexpr const char* kPairFileLoaded = "対のファイルから連想メモリを作成しました。";
inline constexpr const char* kMemorySaved = "連想メモリファイルに保存しました。";
inline constexpr const char* kActivitiesSaved = "活性値を保存しました。";
// "2 個の連想メモリで学習し、24 個の重みを変更しました。1 個の連想メモリは変更していません。"
inline std::string LearnedStatus(int learnt, size_t weights, int unchanged) {
    // The arguments follow the order of the sentence: memories learnt, weights changed, memories
    // left alone. The integer types convert to each other silently, so swapped arguments would
    // still compile.
    return std::to_string(learnt) + " 個の連想メモリで学習し、" + std::to_string(weights) +
           " 個の重みを変更しました。" + std::to_string(unchanged) + " 個の連想メモリは変更していません。";
}
inline constexpr const char* kLearnCancelled = "学習を中止しました。重みは変更されていません。";
// 元に戻す.
inline std::string UndoneStatus(size_t memories) {
    return std::to_string(memories) + " 個の連想メモリの重みを元に戻しました。";
}
inline constexpr const char* kNothingToUndo = "元に戻せる変更がありません。";
// Before a change whose copies for 元に戻す do not fit in the budget.
inline std::string CannotUndoQuestion(const std::string& size, const std::string& budget) {
    // Both sizes are inserted as they come, so the caller formats them, unit included.
    return "この変更で重みが変わる連想メモリは合わせて " + size + " あり、元に戻すための上限 " + budget +
           " を超えるため、この変更は元に戻せません（それまでの変更も元に戻せなくなります）。続けますか？";
}
inline constexpr const char* kRecallSaved = "推論の経過を保存しました。";
inline constexpr const char* kNoRecallToSave =
    "保存する推論の経過がありません。先に「安定するまで推論」を行ってください。";
// The bar separates the description shown from the pattern that selects the files.
inline constexpr const char* kRecallFilter = "CSV ファイル(*.csv)|*.csv";
inline constexpr const char* kRecallDefaultName = "推論の経過.csv";
inline constexpr const char* kRecallProgress = "推論しています...";
// After the size question answered No on the command line when no answer was chosen.
inline constexpr const char* kAnswerYesHint =
    "大きな連想メモリを読み込むには --answer yes を指定してください（サイズの確認に「はい」と答えます）。";
inline constexpr const char* kMemoryAdded = "連想メモリを作成しました。";
inline constexpr const char* kBadMemoryShape = "ラベルの数と重みの数が合いません。";
// "行ラベル「犬」、列ラベル「毛」の重みが有限の数ではありません。"
inline constexpr const char* kNotFiniteBefore = "行ラベル「";
// Closes the bracket of the row label and opens that of the column label, so the three pieces only
// fit together in the order before, row, middle, column, after.
inline constexpr const char* kNotFiniteMiddle = "」、列ラベル「";
inline constexpr const char* kNotFiniteAfter = "」の重みが有限の数ではありません。";
}  // namespace bam::session_messages
