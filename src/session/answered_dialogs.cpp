/*
 * Answers a load's yes/no questions by comparing the question's text with the known message
 * constants and picking the fixed answer; messages and questions both leave through WriteLine,
 * which flushes line by line.
 */
#include "session/answered_dialogs.h"

#include "files/messages.h"
#include "session/messages.h"

namespace bam {

void AnsweredDialogs::WriteLine(const std::string& text) {
    std::string line = "bam-workbench: ";
    for (size_t i = 0; i < text.size(); ++i) {
        // Skipping the CR leaves its LF to become the blank: "a\r\nb" gives "a b", while "a\n\nb"
        // keeps two blanks.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // CR LF: one blank
        line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
    line += '\n';
    messages_ << line << std::flush;
}

void AnsweredDialogs::ShowError(const std::string& text) { WriteLine(text); }

bool AnsweredDialogs::AskYesNo(const std::string& text, MessageIcon) {
    // A question matching none of the three texts stays at No.
    bool answer = false;
    if (text == files_messages::kTooLarge) {
        answer = answers_.continueLargeLoad;
    } else if (text == files_messages::kSquareQuestion) {
        answer = answers_.squareFolder;
    } else if (text == files_messages::kDiagonalQuestion) {
        answer = answers_.diagonalOne;
    }
    WriteLine(text + (answer ? " → はい" : " → いいえ"));
    if (text == files_messages::kTooLarge && !answer && !answers_.continueLargeLoadChosen && !hintWritten_) {
        hintWritten_ = true;
        WriteLine(session_messages::kAnswerYesHint);
    }
    return answer;
}

}  // namespace bam
