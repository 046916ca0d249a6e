#pragma once
// A dialog port that never waits for a person: the load questions are answered from fixed
// answers, every message and question is written to a stream as one line "bam-workbench: <text>", and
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
    // Whether the size question's answer was chosen (by --answer) rather than left at No;
    // a No left so is followed once by a line that names --answer yes.
    bool continueLargeLoadChosen = false;
};

// Choosers, input boxes and progress are those of SilentDialogs (cancelled, empty, never
// cancelled); messages and questions are written out.
class AnsweredDialogs : public SilentDialogs {
public:
    AnsweredDialogs(LoadAnswers answers, std::ostream& messages) : answers_(answers), messages_(messages) {}

    void ShowError(const std::string& text) override;
    // The load questions get their fixed answer, any other question No; the question and
    // the answer are written as one line. The first size question answered No by default is
    // followed by the line "bam-workbench: " + session_messages::kAnswerYesHint.
    bool AskYesNo(const std::string& text, MessageIcon icon) override;

    // Writes one line "bam-workbench: <text>", line ends inside the text turned into blanks.
    void WriteLine(const std::string& text);

private:
    LoadAnswers answers_;
    std::ostream& messages_;
    bool hintWritten_ = false;
};

}  // namespace bam
