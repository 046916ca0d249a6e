#pragma once
// A dialog port that never waits for a person: the load questions are answered from fixed
// answers, every message and question is written to a stream as one line "bam: <text>", and
// choosers and input boxes are cancelled. For the headless server and the command line.
#include <ostream>
#include <string>

#include "core/dialogs.h"

namespace bam {

// The answers to the questions a load may ask.
struct LoadAnswers {
    bool continueLargeLoad = false;  // "連想メモリのサイズが大きすぎるかもしれません。…"
    bool squareFolder = true;        // "連想マトリクスを正方行列にしますか？"
    bool diagonalOne = false;        // "対角成分は +1 にしますか？"
};

class AnsweredDialogs : public Dialogs {
public:
    AnsweredDialogs(LoadAnswers answers, std::ostream& messages) : answers_(answers), messages_(messages) {}

    void ShowError(const std::string& text) override;
    // The load questions get their fixed answer, any other question No; the question and
    // the answer are written as one line.
    bool AskYesNo(const std::string& text, MessageIcon icon) override;
    std::string AskText(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::optional<FileChoice> ChooseFile(const std::string&) override { return std::nullopt; }
    std::optional<FolderChoice> ChooseFolder(const std::string&) override { return std::nullopt; }
    std::optional<SaveFileChoice> ChooseSaveFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<FileChoice> ChooseSavePicture(const std::string&) override { return std::nullopt; }
    bool ProgressCancelled(double) override { return false; }
    void ProgressDone() override {}

    // Writes one line "bam: <text>", line ends inside the text turned into blanks.
    void WriteLine(const std::string& text);

private:
    LoadAnswers answers_;
    std::ostream& messages_;
};

}  // namespace bam
